#include "app/dialogs/settings/update.hpp"

#include "app/dialogs/settings/apply.hpp"
#include "app/dialogs/settings/draft.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio {
namespace {

using M = Message;

constexpr float picked_cut_point = 0.5f;

Dialog::Settings* open_settings(Studio& s) { return s.dialog ? s.dialog->get_if<Dialog::Settings>() : nullptr; }

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::OpenSettings&) {
  s.dialog = dialogs::open_settings_dialog(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SettingsTabChosen& m) {
  if (auto* dialog = open_settings(s)) dialog->tab = m.tab;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SettingsChanged& m) {
  if (auto* dialog = open_settings(s)) dialogs::change_draft(*dialog, m.field);
  return {};
}

ui::Task<Message> handle(Studio&, const Message::PickStinger& m) {
  ui::file_dialog::Request request{
      .filters = {{i18n::t("studio.add.media"), {"*.webm", "*.mov", "*.mp4", "*.mkv", "*.avi"}}},
      .kind = "media",
      .home = ui::file_dialog::UserFolder::Videos};
  return ui::file_dialog::open_file<M>(std::move(request), [slot = m.slot](std::optional<Path> path) {
    return M(M::StingerPicked{slot, std::move(path)});
  });
}

ui::Task<Message> handle(Studio& s, const Message::StingerPicked& m) {
  auto* dialog = open_settings(s);
  if (!m.path || !dialog || m.slot >= dialog->edited.stingers.size()) return {};
  dialog->edited.stingers[m.slot] = StingerConfig{*m.path, picked_cut_point};
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SettingsApply&) {
  auto* dialog = open_settings(s);
  std::optional<AppSettings> edited;
  if (dialog) edited = std::move(dialog->edited);
  s.dialog.reset();
  if (edited) dialogs::apply_settings(s, std::move(*edited));
  s.learn.reset();
  return {};
}

}  // namespace zelvan::studio
