#include "library/update.hpp"

#include "dialogs.hpp"

namespace zelvan::titles {

// The list is scanned when first shown; the refresh button scans it again.
Task handle(App& app, const msg::ShowLibrary& m) {
  app.library_shown = m.shown;
  if (m.shown && app.library_items.empty()) return Task::done(msg::RefreshLibrary{});
  return {};
}

Task handle(App& app, const msg::LibraryScanned& m) {
  app.library_loading = false;
  app.library_items = library::items_of(m.entries);
  return {};
}

Task handle(App& app, const msg::ChooseLibraryFolder&) {
  return dialogs::choose_library_folder(app.settings.library_dir());
}

}  // namespace zelvan::titles
