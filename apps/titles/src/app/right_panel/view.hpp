#pragma once
// The right-hand column: the take button, the on-air badge and the three tabs.
#include "pieces.hpp"

namespace zelvan::titles::right_panel {

pieces::El view(const App& app);

}  // namespace zelvan::titles::right_panel
