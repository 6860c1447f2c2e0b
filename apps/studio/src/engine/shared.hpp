#pragma once
// The engine's shared record: everything the engine's operations (from the interface thread
// and the remote server) and the mixer thread reach, split into parts that each have their own
// mutex (a `Locked`).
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
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/locked.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/media.hpp"
#include "zelvan/studio/routing.hpp"
#include "zelvan/studio/snapshots.hpp"
#include "zelvan/studio/stroke.hpp"

namespace zelvan::studio {

class Engine;

struct Input {
  // Replaced, never changed in place, when the user edits the input, so a tick shares it.
  std::shared_ptr<const InputConfig> config;
  std::shared_ptr<MediaInput> runtime;  // replaced when the kind changes
  std::uint64_t id = 0;
  Levels level{0.0f, 0.0f};  // post-fader peak, written by the mixer
};

struct StingerSlot {
  StingerConfig config;
  std::shared_ptr<MediaInput> runtime;  // a file source, started paused
};

struct OutputSlot {
  OutputSource source;
  std::unique_ptr<MediaOutput> output;
  std::uint64_t id = 0;
  std::size_t bus = 0;  // the audio bus whose mix the output receives; 0 is the master
  // The running time at which the output was first seen failed: its clock stops there.
  std::optional<std::chrono::nanoseconds> failed_after;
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

// The switching and audio state, with the runs under way as the mixer advances them.
struct EngineState : SwitchingState {
  std::optional<std::uint64_t> last_program;  // program as the mixer saw it at its previous tick
  std::optional<Transition> transition;
  std::optional<StingerRun> stinger;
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
  Locked<std::unique_ptr<MediaHeadphones>> headphones;  // while the feed runs
  const std::uint32_t width;
  const std::uint32_t height;
  const std::uint32_t fps;
  std::atomic<bool> multiview_on{false};  // the mixer composes the multiview picture
  std::atomic<bool> running{true};        // cleared once, when the engine is destroyed
  const Clock clock;
};

// Looks an input up by id in a locked list.
Input* find_input(std::vector<Input>& inputs, std::uint64_t id);

// The shared record of an engine, for the engine's own files and the tests of its internals.
std::shared_ptr<Shared> shared_of(const Engine& engine);

}  // namespace zelvan::studio
