#include "library/update.hpp"

#include "dialogs.hpp"

namespace zelvan::titles {

Task handle(App&, const msg::Open&) { return dialogs::open_template(); }

Task handle(App& app, const msg::Save&) {
  if (app.path) return app.handle(msg::SaveTo{app.path});
  return app.handle(msg::SaveAs{});
}

Task handle(App& app, const msg::SaveAs&) { return dialogs::save_template(app.tmpl.name); }

Task handle(App& app, const msg::Rename& m) {
  app.tmpl.name = m.name;
  app.dirty = true;
  return {};
}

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
