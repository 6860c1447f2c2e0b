#include "app/dialogs/edit_input/update.hpp"

#include <algorithm>
#include <utility>

#include "app/dialogs/edit_input/apply.hpp"
#include "zelvan/media/device_names.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio {
namespace {

using M = Message;

Dialog::EditInput* edit_dialog(Studio& s) { return s.dialog ? s.dialog->get_if<Dialog::EditInput>() : nullptr; }

// The field names of the template file; none when it cannot be read. The reader opens regular
// files only, without blocking, up to a size cap.
std::vector<std::string> template_fields(const std::filesystem::path& path) {
  auto loaded = media::Template::load(path);
  return loaded ? loaded->fields() : std::vector<std::string>{};
}

}  // namespace

ui::Task<Message> handle(Studio& s, const Message::Edit& m) {
  if (std::ranges::none_of(s.inputs, [&](const InputInfo& i) { return i.id == m.id; })) return {};
  // The engine's configuration as it is now: the listed one may be a tick old.
  const auto current = s.engine->inputs();
  const auto found = std::ranges::find_if(current, [&](const InputInfo& i) { return i.id == m.id; });
  if (found == current.end()) return {};
  Dialog::EditInput dialog;
  dialog.config = found->config;
  dialog.id = m.id;
  if (found->config.kind.is<media::SourceKind::Camera>()) dialog.audio_devices = media::devices::list("Audio/Source");
  if (const auto* tmpl = found->config.kind.get_if<media::SourceKind::Template>())
    dialog.template_fields = template_fields(tmpl->path);
  s.dialog = std::move(dialog);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::EditTabChosen& m) {
  if (auto* dialog = edit_dialog(s)) dialog->tab = m.tab;
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::EditChanged& m) {
  if (auto* dialog = edit_dialog(s)) apply_edit(dialog->config, dialog->new_trigger, m.field);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::EditSave&) {
  if (!s.dialog) return {};
  auto closed = std::move(*s.dialog);
  s.dialog.reset();
  if (auto* edited = closed.get_if<Dialog::EditInput>()) s.engine->update_input(edited->id, std::move(edited->config));
  return {};
}

ui::Task<Message> handle(Studio&, const Message::PickLut&) {
  return ui::file_dialog::open_file<M>(
      {.filters = {{"LUT", {"*.cube"}}}, .kind = "lut"},
      [](std::optional<Path> path) { return M(M::LutPicked{std::move(path)}); });
}

ui::Task<Message> handle(Studio& s, const Message::LutPicked& m) {
  auto* dialog = edit_dialog(s);
  if (dialog && m.path) dialog->config.effects.lut = *m.path;
  return {};
}

}  // namespace zelvan::studio
