#pragma once
// The engine's shared record: everything the interface thread, the mixer thread and the remote
// server reach, split into parts that each have their own mutex (a `Locked`).
//
// Lock order, wherever two are held at once: `state` before `inputs`, `stingers`, `monitors` or
// `events`; `inputs` before `events`; any of `inputs`, `stingers` or `state` before a media
// input's own locks. Only the mixer holds `stingers` inside `state`. Operations copy a
// MediaInput reference out of a list and call into it after releasing the list lock, except
// where a comment says otherwise.
//
// `running` and `multiview_on` are atomics read by the mixer once per tick; `width`, `height`,
// `fps` and `clock` are fixed at creation and read without a lock.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/config.hpp"
#include "engine/locked.hpp"
#include "engine/media.hpp"
#include "engine/stroke.hpp"
#include "zelvan/media/frame.hpp"
#include "zelvan/media/gst.hpp"

namespace zelvan::studio {

// The monotonic clock the engine reads for transition, stinger and output times. Tests give
// one they move by hand; it must be safe to call from any thread.
using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Overlay and stinger slots, and audio buses, are numbered 0 to 7.
inline constexpr std::size_t slot_count = 8;
inline constexpr std::size_t bus_count = 8;

// A left and right level pair.
using Levels = std::pair<float, float>;

// Microphones and system audio bring sound only: never preview, never a multiview tile.
bool sound_only(const media::SourceKind& kind);

struct Input {
  InputConfig config;
  std::shared_ptr<MediaInput> runtime;  // replaced when the kind changes
  std::uint64_t id = 0;
  Levels level{0.0f, 0.0f};  // post-fader peak, written by the mixer
};

struct StingerSlot {
  StingerConfig config;
  std::shared_ptr<MediaInput> runtime;  // a file source, started paused
};

// What feeds an output.
struct OutputSource {
  struct Program {
    friend bool operator==(Program, Program) = default;
  };
  struct Multiview {
    friend bool operator==(Multiview, Multiview) = default;
  };
  struct Input {
    std::uint64_t id = 0;
    friend bool operator==(Input, Input) = default;
  };
  using Variant = std::variant<Program, Multiview, Input>;

  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&>
  OutputSource(Kind&& kind) : value(std::forward<Kind>(kind)) {}

  Variant value;
  friend bool operator==(const OutputSource&, const OutputSource&) = default;
};

struct OutputSlot {
  OutputSource source;
  std::unique_ptr<MediaOutput> output;
  std::uint64_t id = 0;
  std::size_t bus = 0;  // the audio bus whose mix the output receives; 0 is the master
};

// Pictures for the interface and the remote server, published by the mixer.
struct Monitors {
  std::unordered_map<std::uint64_t, media::SharedFrame> thumbs;
  media::SharedFrame preview;       // reduced in size
  media::SharedFrame program;       // reduced in size
  media::SharedFrame program_full;  // the studio's size
  media::SharedFrame multiview;     // none unless multiview_on
  std::uint64_t tick = 0;           // ticks published; a change means new pictures
};

struct EngineStats {
  std::uint64_t late_frames = 0;  // ticks that started more than three periods late
  float measured_fps = 0.0f;
  float tick_ms = 0.0f;
};

// What the headphones carry.
struct MonitorSource {
  struct Master {
    friend bool operator==(Master, Master) = default;
  };
  struct Bus {
    std::uint64_t bus = 0;
    friend bool operator==(Bus, Bus) = default;
  };
  struct Solo {
    std::uint64_t input = 0;  // heard alone, before its fader
    friend bool operator==(Solo, Solo) = default;
  };
  using Variant = std::variant<Master, Bus, Solo>;

  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&>
  MonitorSource(Kind&& kind) : value(std::forward<Kind>(kind)) {}

  Variant value;
  friend bool operator==(const MonitorSource&, const MonitorSource&) = default;
};

// The running headphone playback pipeline and its sound source. The pipeline goes to NULL
// before either handle is released (members are destroyed in reverse order).
struct Headphones {
  media::gst::Element src;
  media::gst::Pipeline pipeline;
};

struct OverlaySlot {
  std::optional<std::uint64_t> input;
  float alpha = 0.0f;  // present opacity, moved by the mixer
  bool on = false;     // requested state
  friend bool operator==(const OverlaySlot&, const OverlaySlot&) = default;
};

// An automatic transition under way.
struct Transition {
  std::optional<std::uint64_t> from;  // program when it began
  std::chrono::steady_clock::time_point start;
  std::chrono::nanoseconds duration{0};
  std::uint64_t to = 0;
  TransitionKind kind = TransitionKind::Fade;
};

// How far a transition is at `now`: 0 to 1. A duration under 1 ms counts as 1 ms.
float progress(const Transition& transition, std::chrono::steady_clock::time_point now);

// A stinger under way.
struct StingerRun {
  std::optional<std::uint64_t> from;
  std::chrono::steady_clock::time_point start;
  std::size_t slot = 0;
  std::uint64_t to = 0;
  bool cut_done = false;
};

enum class EngineEventKind : std::uint64_t { Live = 0, Off = 1, End = 2 };

struct EngineEvent {
  EngineEventKind kind = EngineEventKind::Live;
  std::uint64_t input = 0;
  friend bool operator==(const EngineEvent&, const EngineEvent&) = default;
};

// The switching and audio state.
struct EngineState {
  std::optional<std::uint64_t> program;
  std::optional<std::uint64_t> preview;
  std::array<OverlaySlot, slot_count> overlays{};
  std::optional<std::uint64_t> last_program;  // program as the mixer saw it at its previous tick
  std::optional<Transition> transition;
  std::optional<StingerRun> stinger;
  MonitorSource headphones_source = MonitorSource::Master{};
  std::optional<float> tbar;  // present while the bar is away from its rests
  std::array<bool, bus_count> bus_mute{};
  Levels master_level{0.0f, 0.0f};
  std::array<float, bus_count> bus_volume = filled<float>(1.0f);
  std::array<Levels, bus_count> bus_levels = filled<Levels>({0.0f, 0.0f});
  float ftb_level = 0.0f;  // present amount of fade to black, 0 to 1
  float master_volume = 1.0f;
  float headphones_volume = 0.8f;
  bool ftb = false;  // fade to black requested
  bool master_mute = false;

 private:
  template <typename T>
  static constexpr std::array<T, bus_count> filled(T value) {
    std::array<T, bus_count> out{};
    out.fill(value);
    return out;
  }
};

struct Shared {
  Shared(const VideoSettings& video, Clock clock);

  std::chrono::steady_clock::time_point now() const { return clock(); }
  // The runtime of the input with this id (a new reference), under the `inputs` lock.
  std::shared_ptr<MediaInput> runtime(std::uint64_t id);

  Locked<std::vector<Input>> inputs;  // in tile order
  Locked<std::array<std::optional<StingerSlot>, slot_count>> stingers;
  Locked<std::vector<OutputSlot>> outputs;  // in start order
  Locked<Monitors> monitors;
  Locked<std::vector<Stroke>> strokes;
  Locked<std::vector<EngineEvent>> events;
  Locked<EngineState> state;
  Locked<EngineStats> stats;
  Locked<std::optional<Headphones>> headphones;
  const std::uint32_t width;
  const std::uint32_t height;
  const std::uint32_t fps;
  std::atomic<bool> multiview_on{false};  // the mixer composes the multiview picture
  std::atomic<bool> running{true};        // cleared once, when the engine is destroyed
  const Clock clock;
};

// Looks an input up by id in a locked list.
Input* find_input(std::vector<Input>& inputs, std::uint64_t id);

}  // namespace zelvan::studio
