#pragma once
// The library body of the left panel: the folder, its buttons and the templates found there.
#include "pieces.hpp"

namespace zelvan::titles::library {

pieces::El body(const App& app);

}  // namespace zelvan::titles::library
