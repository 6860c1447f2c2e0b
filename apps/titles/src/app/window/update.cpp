/*
 * Ends the program at once or keeps a pending question in app.closing; the answer clears that flag
 * before acting, and a save leaves app.quit_after_save behind.
 */
#include "window/update.hpp"

namespace zelvan::titles {

Task handle(App& app, const Message::CloseRequested&) {
  if (!app.dirty) return ui::exit();
  app.closing = true;
  return {};
}

Task handle(App& app, const Message::CloseAnswer& m) {
  app.closing = false;
  switch (m.choice) {
    case CloseChoice::Save:
      // Set before update runs, so the save already finds it.
      app.quit_after_save = true;
      return update(app, Message::Save{});
    case CloseChoice::Discard:
      return ui::exit();
    case CloseChoice::Cancel:
      break;
  }
  return {};
}

}  // namespace zelvan::titles
