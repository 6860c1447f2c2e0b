#pragma once
// Every area's message handlers, for the dispatcher. A message without a handler here changes
// nothing.
#include "app.hpp"
#include "data/update.hpp"
#include "editor/layers.hpp"
#include "editor/update.hpp"
#include "export/update.hpp"
#include "files/update.hpp"
#include "keys/update.hpp"
#include "layers/update.hpp"
#include "library/update.hpp"
#include "playout/update.hpp"

namespace zelvan::titles {

Task handle(App& app, const msg::Language& m);
Task handle(App& app, const msg::FontsLoaded& m);
Task handle(App& app, const msg::SelectTab& m);

}  // namespace zelvan::titles
