#pragma once
// What the studio keeps between runs: the video format, recording and streaming choices, the
// streaming destinations, the default transition, the stinger slots, the key and MIDI
// bindings, the remote-control settings and the names of the virtual camera and NDI outputs.
// Plain values; the file they live in is file.hpp.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/media/output_encoder.hpp"
#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/routing.hpp"

namespace zelvan::studio {

// The services a streaming destination can belong to, in their fixed order.
enum class Platform { YouTube, Twitch, Facebook, Kick, CustomRtmp, Srt };

// The name shown in the stream dialog; CustomRtmp is translated.
std::string platform_label(Platform platform);
// The ingest address a destination of this platform starts with.
std::string_view default_url(Platform platform);

struct Destination {
  bool enabled = false;
  Platform platform = Platform::YouTube;
  std::string url;
  std::string key;  // a secret: never logged

  // Off, the platform's default address, no key.
  static Destination for_platform(Platform platform);
  friend bool operator==(const Destination&, const Destination&) = default;
};

struct RemoteSettings {
  bool enabled = true;
  std::uint16_t port = 8090;
  std::string password;  // empty: none asked; a secret, never logged
  friend bool operator==(const RemoteSettings&, const RemoteSettings&) = default;
};

inline constexpr std::size_t destination_count = 5;

struct AppSettings {
  VideoSettings video;
  std::uint32_t bitrate_kbps = 4500;
  std::filesystem::path record_folder;
  media::Container container = media::Container::Mp4;
  std::vector<Destination> destinations;
  TransitionKind transition = TransitionKind::Fade;
  std::uint32_t transition_ms = 800;
  media::Encoder encoder = media::Encoder::Cpu;
  std::uint32_t stream_delay_secs = 0;
  StingerSlots stingers;
  Bindings shortcuts;
  Bindings midi;
  RemoteSettings remote;
  std::string virtual_camera = "/dev/video10";
  std::string ndi_name = "Zelvan";
  std::filesystem::path dazeraredid_folder;

  // The defaults: both folders are the user's videos folder (looked up now), else ".".
  static AppSettings defaults();
  friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config; none
// when neither is known.
std::optional<std::filesystem::path> config_folder();

// The videos folder the desktop's user-directories file names, else "." (the working folder).
std::filesystem::path videos_folder();

// Tops the destinations up to five (Kick, CustomRtmp, Srt, YouTube, Twitch in turn) and makes
// the stinger list exactly eight slots long.
void normalise(AppSettings& settings);

}  // namespace zelvan::studio
