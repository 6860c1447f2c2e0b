#include "app/settings/json.hpp"

#include <array>
#include <cstdlib>
#include <string>

#include "zelvan/base/user_dirs.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {
namespace {

std::optional<std::filesystem::path> home_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home);
}

std::vector<Destination> default_destinations() {
  std::vector<Destination> list;
  for (const auto p : {Platform::YouTube, Platform::Twitch, Platform::Facebook, Platform::Kick, Platform::CustomRtmp})
    list.push_back(Destination::for_platform(p));
  return list;
}

// Every key may be missing: each then takes its default, made afresh.
const auto& settings_description() {
  using S = AppSettings;
  static const auto description = json::record<S>(
      "AppSettings", json::field("video", &S::video, VideoSettings{}),
      json::field("bitrate_kbps", &S::bitrate_kbps, std::uint32_t{4500}),
      json::field("record_folder", &S::record_folder, videos_folder),
      json::field("container", &S::container, media::Container::Mp4),
      json::field("destinations", &S::destinations, default_destinations),
      json::field("transition", &S::transition, TransitionKind::Fade),
      json::field("transition_ms", &S::transition_ms, std::uint32_t{800}),
      json::field("encoder", &S::encoder, media::Encoder::Cpu),
      json::field("stream_delay_secs", &S::stream_delay_secs, std::uint32_t{0}),
      json::field("stingers", &S::stingers, [] { return StingerSlots(slot_count); }),
      json::field("shortcuts", &S::shortcuts, Bindings{}), json::field("midi", &S::midi, Bindings{}),
      json::field("remote", &S::remote, RemoteSettings{}),
      json::field("virtual_camera", &S::virtual_camera, std::string("/dev/video10")),
      json::field("ndi_name", &S::ndi_name, std::string("Zelvan")),
      json::field("dazeraredid_folder", &S::dazeraredid_folder, videos_folder));
  return description;
}

}  // namespace

std::optional<std::filesystem::path> config_folder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
    const std::filesystem::path dir(xdg);
    if (dir.is_absolute()) return dir;
  }
  if (auto home = home_folder()) return *home / ".config";
  return std::nullopt;
}

std::string platform_label(Platform platform) {
  switch (platform) {
    case Platform::YouTube: return "YouTube";
    case Platform::Twitch: return "Twitch";
    case Platform::Facebook: return "Facebook";
    case Platform::Kick: return "Kick";
    case Platform::CustomRtmp: return i18n::t("studio.stream.custom_rtmp");
    case Platform::Srt: return "SRT";
  }
  return {};
}

std::string_view default_url(Platform platform) {
  switch (platform) {
    case Platform::YouTube: return "rtmp://a.rtmp.youtube.com/live2";
    case Platform::Twitch: return "rtmp://live.twitch.tv/app";
    case Platform::Facebook: return "rtmps://live-api-s.facebook.com:443/rtmp";
    case Platform::Kick: return "rtmps://";
    case Platform::CustomRtmp: return "rtmp://";
    case Platform::Srt: return "srt://";
  }
  return {};
}

Destination Destination::for_platform(Platform platform) {
  return Destination{false, platform, std::string(default_url(platform)), {}};
}

std::filesystem::path videos_folder() { return user_dirs_entry("XDG_VIDEOS_DIR").value_or("."); }

AppSettings AppSettings::defaults() {
  AppSettings s;
  s.record_folder = videos_folder();
  s.dazeraredid_folder = s.record_folder;
  s.destinations = default_destinations();
  s.stingers.resize(slot_count);
  return s;
}

void normalise(AppSettings& settings) {
  static constexpr std::array<Platform, destination_count> top_up{Platform::Kick, Platform::CustomRtmp, Platform::Srt,
                                                                  Platform::YouTube, Platform::Twitch};
  for (std::size_t next = 0; settings.destinations.size() < destination_count; ++next)
    settings.destinations.push_back(Destination::for_platform(top_up[next]));
  settings.stingers.resize(slot_count);
}

void json_read(json::Reader& r, AppSettings& out) { settings_description().read(r, out); }
void json_write(json::Writer& w, const AppSettings& value) { settings_description().write(w, value); }

}  // namespace zelvan::studio
