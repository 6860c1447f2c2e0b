#pragma once
// The runtime's answer to a file dialog task: the scripted chooser if one is set, else the
// desktop's dialog through the portal, else Qt's own dialog.
#include <functional>

#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::ui::file_dialog {

// Asks on a thread of its own (Qt's dialog runs on the interface thread) and calls `answer`
// once, from whichever thread answered.
void ask_desktop(Request request, std::function<void(Paths)> answer);

}  // namespace zelvan::ui::file_dialog
