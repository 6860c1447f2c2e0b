#include "app/outputs/start.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ops/notify.hpp"
#include "app/outputs/file_names.hpp"
#include "app/outputs/livelan_dir.hpp"
#include "app/outputs/update.hpp"
#include "app/outputs/view.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::studio {
namespace {

using Target = media::OutputTarget;

// A stream key must not reach a toast, even inside a pipeline's error text.
Error without_key(const Error& error, const std::string& key) {
  std::string text = error.to_string();
  if (key.empty()) return Error(std::move(text));
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 4))
    text.replace(at, key.size(), "****");
  return Error(std::move(text));
}

// A recording that cannot start is easy to miss in a toast alone: it stays in the alerts.
void recording_failed(Studio& s, const Error& error) {
  s.record_failure = failure_sentence(error);
  notify(s, *s.record_failure);
}

// Its number in the stream dialog and its platform, or for an address of one's own its host:
// two streams to one server still read apart.
std::string destination_name(const Destination& destination, std::size_t number) {
  switch (destination.platform) {
    case Platform::YouTube:
    case Platform::Twitch:
    case Platform::Facebook:
    case Platform::Kick:
      return fmt::format("{} {}", number, platform_label(destination.platform));
    case Platform::CustomRtmp:
    case Platform::Srt:
      break;
  }
  return fmt::format("{} {}", number, outputs::url_host(trim(destination.url)));
}

}  // namespace

namespace outputs {

void start_recording(Studio& s) {
  const auto& settings = s.settings;
  s.record_failure.reset();
  if (auto made = outputs::make_folder(settings.record_folder); !made)
    return recording_failed(s, made.error());
  const bool mkv = settings.container == media::Container::Mkv;
  const auto wanted =
      settings.record_folder / ("zelvan-" + outputs::file_time_stamp() + (mkv ? ".mkv" : ".mp4"));
  const auto path = outputs::unused_path(wanted, s.record_paths);
  auto started =
      s.engine->start_output_with(outputs::output_config(settings, outputs::Use::Recording),
                                  Target::Record{path, settings.container}, OutputSource::Program{});
  if (!started) return recording_failed(s, started.error());
  s.recording = *started;
  notify(s, i18n::tf("studio.record.started", {{"path", path.string()}}));
}

void start_dazeraredid(Studio& s) {
  std::vector<std::pair<std::uint64_t, std::string>> flagged;
  for (const auto& input : s.inputs)
    if (input.config.dazeraredid) flagged.emplace_back(input.id, input.config.name);
  if (flagged.empty()) return notify(s, i18n::t("studio.dazeraredid.none"));
  s.record_failure.reset();
  if (auto made = outputs::make_folder(s.settings.dazeraredid_folder); !made)
    return recording_failed(s, made.error());
  const auto stamp = outputs::file_time_stamp();
  const auto config = outputs::output_config(s.settings, outputs::Use::Recording);
  for (const auto& [id, name] : flagged) {
    const auto wanted =
        s.settings.dazeraredid_folder / ("zelvan-" + stamp + "-" + outputs::file_safe_name(name) + ".mp4");
    const auto path = outputs::unused_path(wanted, s.record_paths);
    auto started = s.engine->start_output_with(config, Target::Record{path, media::Container::Mp4},
                                               OutputSource::Input{id});
    if (started)
      s.dazeraredid.push_back(*started);
    else
      recording_failed(s, started.error());
  }
}

void start_streams(Studio& s) {
  const auto& destinations = s.settings.destinations;
  if (std::ranges::none_of(destinations, &Destination::enabled)) {
    s.dialog = Dialog::Stream{};
    return notify(s, i18n::t("studio.stream.none_enabled"));
  }
  // Names of streams no longer listed are no longer shown.
  std::erase_if(s.stream_names, [&](const auto& named) {
    return std::ranges::none_of(s.outputs, [&](const OutputInfo& o) { return o.id == named.first; });
  });
  const auto config = outputs::output_config(s.settings, outputs::Use::Stream);
  for (std::size_t i = 0; i < destinations.size(); ++i) {
    const auto& destination = destinations[i];
    if (!destination.enabled) continue;
    const std::string url(trim(destination.url)), key(trim(destination.key));
    auto started = s.engine->start_output_with(config, Target::Stream{url, key}, OutputSource::Program{});
    if (!started) {
      fail(s, without_key(started.error(), key));
      continue;
    }
    s.streams.push_back(*started);
    s.stream_names[*started] = destination_name(destination, i + 1);
  }
  if (!s.streams.empty()) s.dialog.reset();
}

Result<Target> extra_target(const Studio& s, Extra extra) {
  switch (extra) {
    case Extra::LiveLan: {
      auto dir = outputs::livelan_dir();
      if (!dir) return std::move(dir).error();
      // No old playlist or segment may survive; a folder that cannot be cleared is still used.
      (void)outputs::clear_folder(*dir);
      return Target(Target::Hls{*dir});
    }
    case Extra::VirtualCamera:
      return Target(Target::VirtualCamera{s.settings.virtual_camera});
    case Extra::Ndi:
      return Target(Target::Ndi{s.settings.ndi_name});
  }
  return Error("unknown extra output");
}

}  // namespace outputs
}  // namespace zelvan::studio
