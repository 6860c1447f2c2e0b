#include "library/update.hpp"

#include <algorithm>

#include "background.hpp"
#include "dialogs.hpp"
#include "library/scan.hpp"
#include "ops/notify.hpp"

namespace zelvan::titles {

// The list is scanned when first shown; the refresh button scans it again.
Task handle(App& app, const Message::ShowLibrary& m) {
  app.library_shown = m.shown;
  if (m.shown && app.library_items.empty()) return Task::done(Message::RefreshLibrary{});
  return {};
}

// Each refresh scans anew, drawing the page the list shows; whichever scan ends last gives
// the list.
Task handle(App& app, const Message::RefreshLibrary&) {
  app.library_loading = true;
  return ui::perform<Message>(
      guarded([folder = app.settings.library_dir(), now_ms = app.clocks.wall_ms(), first = app.library_first] {
        return library::scan(folder, now_ms, first);
      }),
      [](Result<library::Page> page) -> Message {
        if (!page) return Message::LibraryScanned{};
        return Message::LibraryScanned{std::move(page->entries), page->first, page->total};
      });
}

// Taken by value: the thumbnails move into the list rather than being copied.
Task handle(App& app, Message::LibraryScanned m) {
  app.library_loading = false;
  app.library_first = m.first;
  app.library_total = std::max(m.total, m.first + m.entries.size());
  app.library_items = library::items_of(std::move(m.entries));
  return {};
}

// Another page is scanned as a refresh is; the one shown stays until it arrives.
Task handle(App& app, const Message::LibraryPage& m) {
  app.library_first = m.first;
  return handle(app, Message::RefreshLibrary{});
}

Task handle(App& app, const Message::ChooseLibraryFolder&) {
  return dialogs::choose_library_folder(app.settings.library_dir());
}

// A cancelled dialog changes nothing; a chosen folder is kept even when it cannot be saved.
Task handle(App& app, const Message::LibraryFolderChosen& m) {
  if (!m.folder) return {};
  app.settings.library = *m.folder;
  app.library_first = 0;
  if (auto saved = app.settings.save(); !saved) notification::notify(app, saved.error().to_string());
  return handle(app, Message::RefreshLibrary{});
}

}  // namespace zelvan::titles
