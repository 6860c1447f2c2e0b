#include "library/update.hpp"

#include "background.hpp"
#include "dialogs.hpp"
#include "library/scan.hpp"
#include "notification/update.hpp"

namespace zelvan::titles {

// The list is scanned when first shown; the refresh button scans it again.
Task handle(App& app, const Message::ShowLibrary& m) {
  app.library_shown = m.shown;
  if (m.shown && app.library_items.empty()) return Task::done(Message::RefreshLibrary{});
  return {};
}

// Each refresh scans anew; whichever scan ends last gives the list.
Task handle(App& app, const Message::RefreshLibrary&) {
  app.library_loading = true;
  return ui::perform<Message>(
      guarded([folder = app.settings.library_dir(), now_ms = app.clocks.wall_ms()] {
        return library::scan(folder, now_ms);
      }),
      [](Result<std::vector<library::Entry>> entries) {
        return Message::LibraryScanned{entries ? std::move(entries).value() : std::vector<library::Entry>{}};
      });
}

Task handle(App& app, const Message::LibraryScanned& m) {
  app.library_loading = false;
  app.library_items = library::items_of(m.entries);
  return {};
}

Task handle(App& app, const Message::ChooseLibraryFolder&) {
  return dialogs::choose_library_folder(app.settings.library_dir());
}

// A cancelled dialog changes nothing; a chosen folder is kept even when it cannot be saved.
Task handle(App& app, const Message::LibraryFolderChosen& m) {
  if (!m.folder) return {};
  app.settings.library = *m.folder;
  if (auto saved = app.settings.save(); !saved) notification::notify(app, saved.error().to_string());
  return handle(app, Message::RefreshLibrary{});
}

}  // namespace zelvan::titles
