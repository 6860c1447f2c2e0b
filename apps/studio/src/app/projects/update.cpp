#include "app/projects/update.hpp"

#include <fmt/format.h>

#include <utility>

#include "app/ops/notify.hpp"
#include "app/ops/quit.hpp"
#include "app/ops/rebuild.hpp"
#include "app/ops/settings.hpp"
#include "app/projects/project.hpp"
#include "app/projects/saved.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio {
namespace {

using M = Message;

ui::file_dialog::Filter show_filter() {
  return {fmt::format("Zelvan {}", i18n::t("studio.product")), {fmt::format("*.{}", project_extension)}};
}

bool save_show(Studio& s, const Path& path) {
  if (auto saved = show_of(s).save(path); !saved) {
    notify(s, saved.error().to_string());
    return false;
  }
  mark_show_saved(s);
  notify(s, i18n::tf("studio.project.saved", {{"path", path.string()}}));
  return true;
}

void open_show(Studio& s, const Path& path) {
  auto project = Project::load(path);
  if (!project) return notify(s, project.error().to_string());
  if (s.engine->is_any_output_active()) return notify(s, i18n::t("studio.settings.stop_outputs_first"));
  s.settings.video = project->video;
  if (!project->stingers.empty()) {
    s.settings.stingers = std::move(project->stingers);
    s.settings.stingers.resize(slot_count);
  }
  save_settings(s);
  rebuild(s, project->video, std::move(project->inputs));
  mark_show_saved(s);
}

}  // namespace

ui::Task<Message> handle(Studio&, const Message::SaveProject&) {
  return ui::file_dialog::save_file<M>(
      {.name = fmt::format("show.{}", project_extension), .filters = {show_filter()}, .kind = "show"},
      [](std::optional<Path> path) {
        return M(M::ProjectPicked{std::move(path), true});
      });
}

ui::Task<Message> handle(Studio&, const Message::OpenProject&) {
  return ui::file_dialog::open_file<M>({.filters = {show_filter()}, .kind = "show"},
                                       [](std::optional<Path> path) {
                                         return M(M::ProjectPicked{std::move(path), false});
                                       });
}

ui::Task<Message> handle(Studio& s, const Message::ProjectPicked& m) {
  const bool quit_after_save = std::exchange(s.quit_after_save, false);
  if (!m.path) return {};
  if (!m.save) {
    open_show(s, *m.path);
    return {};
  }
  if (save_show(s, *m.path) && quit_after_save) return quit::end_program(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SaveAndQuit&) {
  s.dialog.reset();
  s.quit_after_save = true;
  return handle(s, Message::SaveProject{});
}

}  // namespace zelvan::studio
