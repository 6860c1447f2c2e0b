#pragma once
// What every window of the studio shows and is called: the main window, or an output window
// (program or multiview). Both only read the state.
#include <string>

#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/element.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

// The window's widget tree: the output window's picture for an open output window, the main
// window's tree for any other id.
ui::Element<Message> view(const Studio& studio, ui::WindowId window);

// The window's title in the current language.
std::string title(const Studio& studio, ui::WindowId window);

}  // namespace zelvan::studio
