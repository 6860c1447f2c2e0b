#pragma once
// The layers body of the left panel: the add buttons and one row per layer, topmost first.
#include "pieces.hpp"

namespace zelvan::titles::layers {

pieces::El body(const App& app);

}  // namespace zelvan::titles::layers
