#pragma once
// The configuration records of the studio's inputs and of the engine's picture format, as the
// engine takes them and the studio saves them in its project and settings files. Plain values:
// they own their texts and lists and refer to other inputs by name only.
//
// JSON: objects keyed by the field names, written in field order with every key (an absent
// sub-mix as null); reading takes the keys in any order, skips unknown ones, refuses a
// repeated key, fills the stated defaults for missing optional keys and also takes the array
// of the values in field order. Apart from the picture format, no value is range-checked.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zelvan/studio/actions.hpp"
#include "zelvan/studio/audio_settings.hpp"
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/media/source_kind.hpp"

namespace zelvan::studio {

// Where an input's picture goes when it is shown as an overlay.
enum class OverlayPosition { Full, TopLeft, TopRight, BottomLeft, BottomRight };

// How preview replaces program.
enum class TransitionKind { Cut, Fade, Wipe, Slide, Zoom, BarnDoor };

// The engine's picture format, fixed for the life of an engine.
struct VideoSettings {
  std::uint32_t width = 1280;
  std::uint32_t height = 720;
  std::uint32_t fps = 30;

  // The formats a file may name: anything else would divide by zero or ask for frames of
  // gigabytes downstream.
  static constexpr std::uint32_t min_width = 16, max_width = 7680;
  static constexpr std::uint32_t min_height = 16, max_height = 4320;
  static constexpr std::uint32_t min_fps = 1, max_fps = 240;

  friend bool operator==(const VideoSettings&, const VideoSettings&) = default;
};

// Kinds that bring sound only (microphones, system audio): never preview, never a multiview tile.
bool sound_only(const media::SourceKind& kind);
// Kinds that are clips with a position (files): their transport shows, and they pause when they
// leave the program.
bool has_transport(const media::SourceKind& kind);

// Another input drawn on top of this one.
struct LayerConfig {
  // The `name` of the input to draw; empty while none is chosen.
  std::string source;
  // x, y, width, height as fractions of the picture, origin top left. A new layer is a small
  // picture near the top right corner.
  std::array<float, 4> rect{0.65f, 0.05f, 0.3f, 0.3f};

  friend bool operator==(const LayerConfig&, const LayerConfig&) = default;
};

// A sub-mix ("mini switcher") input: the inputs it switches between and the one it shows.
struct SubMix {
  std::vector<std::string> sources;
  // Index into `sources`; may name no input.
  std::uint64_t active = 0;

  friend bool operator==(const SubMix&, const SubMix&) = default;
};

// The contents of one stinger slot.
struct StingerConfig {
  // An animated clip with transparency.
  std::filesystem::path path;
  // Fraction of the clip's duration at which program cuts under the clip.
  float cut_point = 0.0f;

  friend bool operator==(const StingerConfig&, const StingerConfig&) = default;
};

// Stinger slots in order; an empty slot is null in JSON. Any length reads.
using StingerSlots = std::vector<std::optional<StingerConfig>>;

struct InputConfig {
  // Display name; other inputs' layers and sub-mixes refer to the input by it.
  std::string name;
  // Every read sets the kind; the test pattern only makes the record default-constructible.
  media::SourceKind kind = media::SourceKind::TestPattern{};
  // Fader position, linear; the audio applies its square.
  float volume = 1.0f;
  bool muted = false;
  // Heard only while its picture is on air.
  bool audio_follows_video = true;
  OverlayPosition overlay_position = OverlayPosition::Full;
  Effects effects;
  AudioFx audio_fx;
  // Bit b: feeds audio bus b; bit 0 is the master bus.
  std::uint8_t buses = 1;
  std::vector<LayerConfig> layers;
  std::optional<SubMix> submix;
  Triggers triggers;
  // Recorded to a file of its own while the per-input recording runs.
  bool dazeraredid = false;

  friend bool operator==(const InputConfig&, const InputConfig&) = default;
};

}  // namespace zelvan::studio
