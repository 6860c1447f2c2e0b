#pragma once
// The library body of the left panel: the folder, its buttons and the templates found there.
#include "app.hpp"
#include "view/helpers.hpp"

namespace zelvan::titles::library {

view::El body(const App& app);

}  // namespace zelvan::titles::library
