#pragma once
// What the engine reports: copies of its inputs, outputs, switching and sound state, monitor
// pictures and statistics, taken under the lock of the part they come from, and the events it
// queues. A copy is never updated; ask again for a newer one.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/output_records.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/media.hpp"
#include "zelvan/studio/routing.hpp"

namespace zelvan::studio {

// One input.
struct InputInfo {
  std::uint64_t id = 0;
  InputConfig config;
  Levels level{0.0f, 0.0f};
  bool playing = false;                           // has a pipeline that is playing
  std::optional<MediaInput::Position> position;  // File inputs only, when known
  std::optional<MediaInput::Item> item;           // playlists and presentations
  std::optional<std::string> error;
  bool has_audio = false;  // sound has arrived at least once
};

// One output.
struct OutputInfo {
  OutputSource source;
  media::OutputStatus status;
  media::OutputTarget target;
  std::chrono::nanoseconds elapsed{0};  // since the start; 0 if the clock reads earlier
  std::uint64_t id = 0;
};

struct OverlaySlot {
  std::optional<std::uint64_t> input;
  bool on = false;     // requested state
  float alpha = 0.0f;  // present opacity, moved by the mixer
  friend bool operator==(const OverlaySlot&, const OverlaySlot&) = default;
};

// The switching and sound state as the engine keeps it and as it reports it, declared once so
// that a report copies it whole.
struct SwitchingState {
  std::optional<std::uint64_t> program;
  std::optional<std::uint64_t> preview;
  std::array<OverlaySlot, slot_count> overlays{};
  std::optional<float> tbar;  // present while the bar is away from its rests
  MonitorSource headphones_source = MonitorSource::Master{};
  std::array<float, bus_count> bus_volume = [] {
    std::array<float, bus_count> unity{};
    unity.fill(1.0f);
    return unity;
  }();
  std::array<bool, bus_count> bus_mute{};
  std::array<Levels, bus_count> bus_levels{};
  Levels master_level{0.0f, 0.0f};
  float ftb_level = 0.0f;  // present amount of fade to black, 0 to 1
  float master_volume = 1.0f;
  float headphones_volume = 0.8f;
  bool ftb = false;  // fade to black requested
  bool master_mute = false;
};

// The switching and sound state with what runs. The switching and sound fields are one
// consistent copy; the stinger slots, the multiview flag and whether the headphones run are read
// just after.
struct MixerState : SwitchingState {
  // An automatic transition under way.
  struct Transition {
    std::optional<std::uint64_t> from;  // program when it began
    std::uint64_t to = 0;
    TransitionKind kind = TransitionKind::Fade;
    float progress = 0.0f;  // 0 to 1 when the copy was taken
  };
  // A stinger under way.
  struct Stinger {
    std::optional<std::uint64_t> from;
    std::uint64_t to = 0;
    std::size_t slot = 0;
    bool cut_done = false;  // program has cut under the clip
  };

  std::optional<Transition> transition;
  std::optional<Stinger> stinger;
  std::array<std::optional<StingerConfig>, slot_count> stingers{};  // the loaded slots
  bool multiview = false;      // the mixer composes the multiview picture
  bool headphones_on = false;  // the headphone feed runs
};

// Pictures for the interface and the remote server, published by the mixer.
struct Monitors {
  std::unordered_map<std::uint64_t, picture::SharedFrame> thumbs;
  picture::SharedFrame preview;       // reduced in size
  picture::SharedFrame program;       // reduced in size
  picture::SharedFrame program_full;  // the studio's size
  picture::SharedFrame multiview;     // none unless multiview is on
  std::uint64_t tick = 0;           // ticks published; a change means new pictures
};

struct EngineStats {
  std::uint64_t late_frames = 0;  // ticks that started more than three periods late
  float measured_fps = 0.0f;
  float tick_ms = 0.0f;
};

enum class EngineEventKind : std::uint64_t { Live = 0, Off = 1, End = 2 };

// An input went on air (Live), left it (Off) or its media ended (End).
struct EngineEvent {
  EngineEventKind kind = EngineEventKind::Live;
  std::uint64_t input = 0;
  friend bool operator==(const EngineEvent&, const EngineEvent&) = default;
};

}  // namespace zelvan::studio
