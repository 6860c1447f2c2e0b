#pragma once
// The layers body of the left panel: the add buttons and one row per layer, topmost first.
#include "app.hpp"
#include "view/helpers.hpp"

namespace zelvan::titles::layers {

view::El body(const App& app);

}  // namespace zelvan::titles::layers
