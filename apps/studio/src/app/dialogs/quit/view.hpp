#pragma once
// The closing question's body: asked while an output runs, or while the show has changes that
// are not saved, when the main window is closed.
#include "app/pieces.hpp"

namespace zelvan::studio::dialogs {

// `on_air`: a recording or stream runs and quitting stops it.
pieces::El quit_body(bool unsaved, bool on_air);

}  // namespace zelvan::studio::dialogs
