#pragma once
// The main window: its title, and the top bar with the file buttons over the left, centre and
// right panels.
#include <string>

#include "pieces.hpp"

namespace zelvan::titles {

// The window title: the product, the template's file name (its own name while it has no file)
// and a dot while it has unsaved changes.
std::string title(const App& app);

pieces::El view(const App& app);

}  // namespace zelvan::titles
