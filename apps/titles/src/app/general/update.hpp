#pragma once
// Messages of the program as a whole: the language menu, the font list and the right panel's tab.
#include "app.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::Language& m);
Task handle(App& app, const Message::FontsLoaded& m);
Task handle(App& app, const Message::SelectTab& m);

}  // namespace zelvan::titles
