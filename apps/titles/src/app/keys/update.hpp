#pragma once
// The keyboard shortcuts of the editor and the take.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::Key& m);

}  // namespace zelvan::titles
