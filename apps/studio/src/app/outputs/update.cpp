#include "app/outputs/update.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "app/ops/notify.hpp"
#include "app/ops/refresh.hpp"
#include "app/ops/settings.hpp"
#include "app/outputs/file_names.hpp"
#include "app/outputs/start.hpp"
#include "zelvan/base/overloaded.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/output_error.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::studio {
namespace {

// Stops each output; the list is left empty.
std::vector<std::uint64_t> stop_all(Studio& s, std::vector<std::uint64_t>& ids) {
  auto taken = std::exchange(ids, {});
  for (const auto id : taken) s.engine->stop_output(id);
  return taken;
}

}  // namespace

namespace outputs {
void report_finished(Studio& s) {
  std::erase_if(s.finishing, [&](const std::vector<std::uint64_t>& group) {
    const OutputInfo* failed = nullptr;
    for (const auto id : group) {
      const auto it = std::ranges::find(s.outputs, id, &OutputInfo::id);
      if (it == s.outputs.end() || it->status.kind == media::OutputStatus::Stopped) continue;
      if (it->status.kind != media::OutputStatus::Failed) return false;  // still finishing
      failed = &*it;
    }
    if (failed) notify(s, failure_text(failed->status));
    else notify(s, i18n::t("studio.record.saved"));
    return true;
  });
}
}  // namespace outputs

ui::Task<Message> handle(Studio& s, const Message::ToggleRecord&) {
  if (!s.recording) {
    outputs::start_recording(s);
    return {};
  }
  const auto id = *std::exchange(s.recording, std::nullopt);
  s.engine->stop_output(id);
  s.finishing.push_back({id});
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::ToggleDazerAredid&) {
  if (s.dazeraredid.empty())
    outputs::start_dazeraredid(s);
  else s.finishing.push_back(stop_all(s, s.dazeraredid));
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::ToggleStream&) {
  if (s.streams.empty())
    outputs::start_streams(s);
  else stop_all(s, s.streams);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::ToggleExtra& m) {
  if (const auto running = s.extras.find(m.extra); running != s.extras.end()) {
    const auto id = running->second;
    s.extras.erase(running);
    s.engine->stop_output(id);
    return {};
  }
  auto target = outputs::extra_target(s, m.extra);
  if (!target) {
    fail(s, std::move(target).error());
    return {};
  }
  auto started =
      s.engine->start_output_with(outputs::output_config(s.settings, outputs::Use::Extra), *target, OutputSource::Program{});
  if (started) s.extras[m.extra] = *started;
  else fail(s, std::move(started).error());
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::OpenStream&) {
  s.dialog = Dialog::Stream{};
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::DestinationChanged& m) {
  if (m.index >= s.settings.destinations.size()) return {};
  auto& destination = s.settings.destinations[m.index];
  using F = DestinationField;
  m.field.visit(Overloaded{
      [&](const F::Enabled& f) { destination.enabled = f.on; },
      [&](const F::Platform& f) {
        auto changed = Destination::for_platform(f.platform);
        changed.key = std::move(destination.key);
        changed.enabled = destination.enabled;
        destination = std::move(changed);
      },
      [&](const F::Url& f) { destination.url = f.text; },
      [&](const F::Key& f) { destination.key = f.text; },
  });
  save_settings(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::PickRecordFolder&) {
  return ui::file_dialog::pick_folder<Message>(
      {.title = i18n::t("studio.settings.record_folder"), .folder = s.settings.record_folder},
      [](std::optional<std::filesystem::path> path) { return Message(Message::RecordFolderPicked{std::move(path)}); });
}

ui::Task<Message> handle(Studio& s, const Message::RecordFolderPicked& m) {
  if (!m.path) return {};
  s.settings.record_folder = *m.path;
  s.settings.dazeraredid_folder = *m.path;
  save_settings(s);
  sync_settings_draft(s);
  return {};
}

ui::Task<Message> handle(Studio& s, const Message::SetContainer& m) {
  s.settings.container = m.container;
  save_settings(s);
  sync_settings_draft(s);
  return {};
}

}  // namespace zelvan::studio
