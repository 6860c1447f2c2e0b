#pragma once
// The studio's engine handle: the live inputs, the switching state, the outputs and the
// "mixer" thread that turns them into program pictures and sound once per frame period.
//
// Threads: the studio calls every operation from its interface thread. Operations lock the part
// of the engine's state they change, change it and return; none waits for the mixer. The
// const operations, `add_stroke` and `clear_drawing` may also be called from other threads (the
// remote server draws and reads pictures); `add_input` and `start_output_with` take an id from
// the handle's counter and need the handle exclusively.
//
// Ids: inputs and outputs take their ids from one counter starting at 1, never reused within
// one engine. An id or slot that names nothing makes an operation do nothing; slots and buses
// are numbered from 0 and 8 and above are ignored.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/media/output_records.hpp"
#include "zelvan/studio/config.hpp"
#include "zelvan/studio/media.hpp"
#include "zelvan/studio/routing.hpp"
#include "zelvan/studio/snapshots.hpp"
#include "zelvan/studio/stroke.hpp"

namespace zelvan::studio {

struct Shared;

// What the engine runs on.
struct EngineServices {
  // Starts sources and outputs; none means the GStreamer runtimes.
  std::shared_ptr<Media> media;
  // The monotonic clock; none means std::chrono::steady_clock.
  Clock clock;
  // Whether to start the "mixer" thread; tests that step a Mixer themselves leave it off.
  bool mixer_thread = true;
};

class Engine {
 public:
  // Builds the shared record and starts the mixer thread. Never fails: when the thread cannot
  // be started the engine works without pictures, sound or outputs. `video` must be a valid
  // format (width, height and fps not zero).
  explicit Engine(const VideoSettings& video, EngineServices services = {});
  // Asks every output to stop, ends and joins the mixer thread, stops the headphones, every
  // input and every stinger.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The runtime of an input; none for an unknown id.
  std::shared_ptr<MediaInput> runtime(std::uint64_t id) const;

  // --- Input list ---

  // Starts the input's source and appends it; it becomes preview when there is none and it is
  // not sound only. Returns its id at once: the source builds in the background.
  std::uint64_t add_input(InputConfig config);
  // Stops its source and clears every reference to it (program, preview, transition, overlays,
  // solo headphones, thumbnail). A stinger that targets it runs on and shows black.
  void remove_input(std::uint64_t id);
  // Replaces the configuration. The source is restarted only when the kind changes, except that
  // a title gets its new text and a template file its new values in place. A replacement source
  // is started outside the list lock and swapped in, so a slow start never stalls the mixer;
  // like add_input, it returns at once.
  void update_input(std::uint64_t id, InputConfig config);
  // Moves the input by delta places, clamped to the list.
  void move_input(std::uint64_t id, std::int32_t delta);
  void set_volume(std::uint64_t id, float volume);
  void toggle_mute(std::uint64_t id);
  // Toggles routing to bus (bus mod 8).
  void toggle_bus(std::uint64_t id, std::size_t bus);
  void toggle_audio_follow(std::uint64_t id);
  // Selects a sub-mix source, clamped to the last one.
  void set_submix_active(std::uint64_t id, std::uint64_t index);
  void play(std::uint64_t id);
  void pause(std::uint64_t id);
  void restart(std::uint64_t id);
  void seek(std::uint64_t id, float fraction);
  void step_input(std::uint64_t id, std::int32_t step);
  std::vector<InputInfo> inputs() const;
  std::vector<InputConfig> input_configs() const;

  // --- Switching ---

  // Refused for sound-only inputs; any other id, known or not, is taken.
  void set_preview(std::uint64_t id);
  // Takes preview to program: at once for a Cut or a zero duration, else over `duration` by
  // the mixer. A call while a transition runs finishes that one instead. Nothing during a
  // stinger, without a preview, or when program and preview are the same input.
  void transition(TransitionKind kind, std::chrono::nanoseconds duration);
  // The T-bar by hand: 0.999 and above takes the preview, 0.001 and below returns to rest.
  void set_tbar(float position);
  // Shows the input on the overlay slot, or fades the slot out when it already shows it.
  void toggle_overlay(std::size_t slot, std::uint64_t id);
  void overlay_off(std::size_t slot);
  // Loads, replaces or (with no config) empties a stinger slot. A stinger running from a slot
  // that is emptied ends at the next tick, completing its take if the cut had not happened.
  void set_stinger(std::size_t slot, std::optional<StingerConfig> config);
  // Plays the slot's clip over a take of the preview.
  void play_stinger(std::size_t slot);
  void toggle_ftb();
  // The queued Live, Off and End events, oldest first; the queue is left empty.
  std::vector<EngineEvent> take_events();
  // Program, preview, the take under way, overlays, stingers, fade to black and the sound
  // controls with their levels.
  MixerState mixer_state() const;

  // --- Telestrator ---

  // The drawing holds at most this many strokes.
  static constexpr std::size_t max_strokes = 500;
  // Draws the stroke over program from the next tick on, after those drawn before it; when the
  // drawing is full, the oldest stroke makes room.
  void add_stroke(Stroke stroke);
  void clear_drawing();
  std::vector<Stroke> strokes() const;

  // --- Pictures and statistics ---

  // The latest pictures the mixer published (shared, not copied).
  Monitors monitors() const;
  // The latest program picture at the studio's size; none before the first tick.
  picture::SharedFrame program_frame() const;
  EngineStats stats() const;

  // --- Outputs ---

  // Starts an output fed by `source`. A Multiview source turns the multiview picture on, even
  // when the start fails. A failed start consumes no id.
  Result<std::uint64_t> start_output_with(const media::OutputConfig& settings,
                                                 const media::OutputTarget& target, OutputSource source);
  // Asks the output to stop; it stays listed until `outputs` prunes it.
  void stop_output(std::uint64_t id);
  // Drops outputs that stopped more than a second after their start, then lists the rest in
  // start order.
  std::vector<OutputInfo> outputs() const;
  // Whether an output is Starting or Live.
  bool is_any_output_active() const;
  // Whether the mixer composes the multiview picture (the studio's multiview windows).
  void set_multiview(bool on);

  // --- Sound ---

  // Fader and mute of bus 0 to 7; other buses are ignored. Bus 0 is the master bus, which
  // follows the master controls instead. Faders act as their square.
  void set_bus_volume(std::size_t bus, float volume);
  void toggle_bus_mute(std::size_t bus);
  void set_master_volume(float volume);
  void toggle_master_mute();
  // Stores what the headphones carry and their volume whatever happens, then starts the
  // headphone feed when `enabled` and none runs (a running one is kept), or stops it when not.
  // Fails with the reason the feed could not start; headphones then stay off and a later call
  // tries again.
  Status set_headphones(bool enabled, MonitorSource source, float volume);

 private:
  // For the engine's own files and the tests of its internals (engine/shared.hpp).
  friend std::shared_ptr<Shared> shared_of(const Engine& engine);

  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Media> media_;
  std::optional<std::thread> mixer_;
  std::uint64_t next_id_ = 1;
  // Makes update_input calls run one at a time while their replacement source starts outside
  // the list lock; the mixer never takes it. Taken before any lock of the shared record.
  std::mutex reconfigure_;
};

}  // namespace zelvan::studio
