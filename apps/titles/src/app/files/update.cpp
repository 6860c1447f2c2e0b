#include "files/update.hpp"

#include <system_error>
#include <utility>
#include <vector>

#include "dialogs.hpp"
#include "library/free_path.hpp"
#include "ops/notify.hpp"
#include "ops/show.hpp"
#include "undo/update.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/presets.hpp"

namespace zelvan::titles {
namespace {

Task open_file(App& app, const std::filesystem::path& file) {
  auto tmpl = media::Template::load(file);
  if (!tmpl) {
    notification::notify(app, tmpl.error().to_string());
    return {};
  }
  undo::set_template(app, std::move(*tmpl), file);
  return {};
}

// The path's parts as written, without the empty part of a trailing "/" and without "." parts,
// which name no other place; ".." stays, as a link may lie before it.
std::vector<std::filesystem::path> components(const std::filesystem::path& p) {
  std::vector<std::filesystem::path> parts;
  for (const auto& part : p)
    if (!part.empty() && part != ".") parts.push_back(part);
  return parts;
}

}  // namespace

bool lies_in(const std::filesystem::path& file, const std::filesystem::path& folder) {
  return components(file.parent_path()) == components(folder);
}

Task handle(App&, const Message::Open&) { return dialogs::open_template(); }

Task handle(App& app, const Message::Opened& m) { return m.file ? open_file(app, *m.file) : Task{}; }

Task handle(App& app, const Message::OpenPath& m) { return open_file(app, m.file); }

Task handle(App& app, const Message::Save&) {
  if (app.path) return handle(app, Message::SaveTo{app.path});
  return handle(app, Message::SaveAs{});
}

Task handle(App& app, const Message::SaveAs&) { return dialogs::save_template(app.tmpl.name); }

Task handle(App& app, const Message::SaveTo& m) {
  const bool quit_after_save = std::exchange(app.quit_after_save, false);
  if (!m.file) return {};
  std::filesystem::path file = *m.file;
  if (!file.has_extension()) file += ".zvtitle";
  if (auto saved = app.tmpl.save(file); !saved) {
    notification::notify(app, saved.error().to_string());
    return {};
  }
  app.dirty = false;
  if (quit_after_save) return ui::exit();
  notification::notify(app, i18n::tf("titles.saved", {{"path", media::path_display_text(file)}}));
  app.path = file;
  if (lies_in(file, app.settings.library_dir())) return Task::done(Message::RefreshLibrary{});
  return {};
}

Task handle(App& app, const Message::SaveToLibrary&) {
  const std::filesystem::path folder = app.settings.library_dir();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    notification::notify(app, error.message());
    return {};
  }
  const bool own_file = app.path && lies_in(*app.path, folder);
  return handle(app, Message::SaveTo{own_file ? *app.path : library::free_path(folder, app.tmpl.name)});
}

Task handle(App& app, const Message::PickPreset& m) {
  const auto presets = media::presets();
  if (m.index >= presets.size()) return {};
  undo::set_template(app, presets[m.index].second, std::nullopt);
  app.dirty = true;
  return {};
}

// No undo step: an undo after renaming brings back the name of the step it returns to.
Task handle(App& app, const Message::Rename& m) {
  // A name the file could not be opened with again is not taken.
  media::Template named;
  named.name = m.name;
  if (auto limited = media::check_template_limits(named); !limited) {
    notification::notify(app, limited.error().to_string());
    return {};
  }
  app.tmpl.name = m.name;
  app.dirty = true;
  show_title(app);
  return {};
}

}  // namespace zelvan::titles
