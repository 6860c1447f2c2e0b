#pragma once
// The quit confirmation's body, shown while an output runs when the main window is closed.
#include "app/pieces.hpp"

namespace zelvan::studio::dialogs {

pieces::El quit_body();

}  // namespace zelvan::studio::dialogs
