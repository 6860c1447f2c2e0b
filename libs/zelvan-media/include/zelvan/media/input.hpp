#pragma once
// The running side of one studio input: turns its SourceKind into pictures (always Frames of
// exactly width × height) and 48 000 Hz interleaved stereo f32 sound, both placed on the show's
// clock (the monotonic clock, which every input pipeline runs on), and carries its error text,
// its media pipeline and the playback flags. The mixer takes, at each tick, the picture and the
// sound of the tick's time less the input's delay: how late its pictures and sound arrive.
//
// Threads: a runtime is shared through std::shared_ptr by the engine, its builder thread (while
// it has work queued), the bus watch, the sink callbacks (weakly) and the threads of the title,
// template, playlist and web-page sources. Every member function is thread-safe. Each of the
// error, frame, timing, pipeline, audio, step and job slots has its own mutex, and no operation
// holds two of them. The flags are atomics read and written without locks.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zelvan/media/arrival_delay.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/picture_timeline.hpp"
#include "zelvan/media/sound_alignment.hpp"
#include "zelvan/media/sound_timeline.hpp"
#include "zelvan/media/source_kind.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::media {

struct Timeline;

class InputRuntime : public std::enable_shared_from_this<InputRuntime> {
  struct Token {};

 public:
  using Position = std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>;
  using StepSender = std::function<void(std::int32_t)>;
  using Job = std::function<void(InputRuntime&)>;
  using TimePoint = std::chrono::steady_clock::time_point;

  // Makes the runtime and builds its source (its kind's descriptor's build); never fails and
  // returns at once. Kinds that build in place (the descriptor says so) are built before it
  // returns; every other kind as the first job of the builder thread (queue_job). A build
  // failure is logged as "input failed: {}" and kept as the error text.
  static std::shared_ptr<InputRuntime> start(SourceKind kind, std::uint32_t width, std::uint32_t height);

  // Use start().
  InputRuntime(Token, const SourceKind& kind, std::uint32_t width, std::uint32_t height);
  // Stops the input as stop() does. The pipeline is released on a thread of its own, since the
  // last reference may be dropped on one of the pipeline's own threads.
  ~InputRuntime();
  InputRuntime(const InputRuntime&) = delete;
  InputRuntime& operator=(const InputRuntime&) = delete;

  // Runs `job` on the builder thread after the build and every job queued before it, so that a
  // change asked while the source still builds is never overtaken by the build; returns at once.
  // Jobs not begun when the input stops are dropped. One builder thread runs while jobs wait.
  void queue_job(Job job);
  // The source is set up while its build goes on for the input's life (a playlist's or a
  // presentation's loop): controls asked from now on reach it instead of waiting for the build.
  void set_up() noexcept { building_ = false; }

  // --- Playback controls (failures of the seeks and state changes they ask are ignored) ---
  // Asked while the build is still making the pipeline, they are queued behind it (queue_job).

  // Sets the pipeline PLAYING, first seeking to 0 when a non-looping file had ended.
  void play();
  void pause();
  // Seeks to 0 (accurate) without changing the state.
  void restart();
  // Seeks to fraction (clamped to 0..1) × duration; nothing when the duration is unknown.
  void seek_fraction(float fraction);
  // Position and duration of the pipeline; none without a pipeline or when either is unknown.
  std::optional<Position> position() const;
  // True when there is a pipeline and its present state is PLAYING (asked without waiting).
  bool playing() const;
  // +1 next item, −1 previous item, for playlists and presentations; others ignore it.
  void step(std::int32_t step);
  // Sets the stop flag, takes the pipeline out and sets it to NULL. The input's threads end on
  // their next look at the flag.
  void stop();
  bool stopped() const noexcept { return stop_flag_->load(); }
  // The stop flag, for threads of the input that must not keep the runtime alive.
  std::shared_ptr<const std::atomic<bool>> stop_flag() const noexcept { return stop_flag_; }

  // --- Slots ---

  // The latest picture, none before the first one and none while the input shows a colour.
  picture::SharedFrame frame() const;
  // The picture of `when` less the input's delay (PictureTimeline::at), where `when` is `lead`
  // before the end of the sound the tick then takes (mix_audio_until). The mixer's own call,
  // once a tick: the tick's sound is aligned with the picture it takes (SoundAlignment).
  picture::SharedFrame frame_at(TimePoint when, std::chrono::nanoseconds lead);
  // A picture drawn in memory, shown until the next one.
  void set_frame(picture::Frame frame);
  // A picture of a media pipeline, stamped with the instant it belongs to; counts towards the
  // input's delay.
  void set_frame(picture::Frame frame, TimePoint due);
  // The colour the input shows all over at its size (a colour input), held instead of a
  // picture of it: whoever shows the input paints the colour where it needs pixels, so a show
  // of many colour inputs holds no picture for those not on show. None while it shows pictures;
  // a colour and a picture replace each other.
  std::optional<picture::PackedColor> solid_color() const;
  void set_solid_color(picture::PackedColor color);
  std::optional<std::string> error() const;
  void set_error(std::optional<std::string> text);
  // Runs `f` on the sound under its lock.
  template <typename F>
  decltype(auto) with_audio(F&& f) {
    std::lock_guard lock(audio_mutex_);
    return std::forward<F>(f)(audio_);
  }
  // Appends sound whose first sample belongs at `at` (none: sound that ends as it arrives),
  // counts its end towards the input's delay and sets has_audio.
  void push_audio(std::span<const float> samples, std::optional<TimePoint> at);
  // Adds × gain into `out` the input's sound that ends at `end` less the input's delay (for the
  // lead the last frame_at was given), moved to start where the picture of the tick was
  // captured (SoundAlignment).
  void mix_audio_until(TimePoint end, std::span<float> out, float gain);
  // The sender that step() uses; playlist and presentation loops install theirs when they start.
  void set_step_sender(std::optional<StepSender> sender);
  // Replaces the pipeline (the previous one is set to NULL). When the input has been stopped
  // meanwhile, the new pipeline is released at once instead, so nothing runs for a stopped input.
  void store_pipeline(gst::Pipeline pipeline);

  // --- Titles and templates ---

  // Draws the title card of `spec` at the input's size as the latest picture.
  void set_title(const TitleSpec& spec);
  // Re-reads the template file and draws it with `values`, every layer fully shown, as the
  // latest picture; a running render thread goes on with them without replaying the entry. A
  // file that cannot be read or parsed is returned as the error and also kept as the error
  // text ("<path>: <cause>"), the picture staying; a success clears the error text.
  Status set_template_values(const std::filesystem::path& path, const std::map<std::string, std::string>& values);

  // --- Pictures ---

  // Decodes a picture (picture_file.hpp: its size is checked before decoding) and letterboxes
  // it, centred on transparent black, into a frame of the input's size. Errors start with the path.
  Result<picture::Frame> load_picture(const std::filesystem::path& path) const;
  // A picture letterboxed the same way: centred, scaled to fit, on transparent black.
  Result<picture::Frame> fit_picture(const picture::Frame& picture) const;

  // --- Fixed at creation ---
  const std::uint32_t width;
  const std::uint32_t height;
  // The input restarts its pipeline after an end of stream or an error (its kind reconnects).
  const bool reconnect;

  // --- Flags ---
  // A File input's `looping`: the bus watch seeks back to 0 at the end.
  std::atomic<bool> looping;
  // The next play() starts from 0; set with `ended` when a non-looping file ends.
  std::atomic<bool> rewind{false};
  // The media reached its end; the mixer takes it (exchange(false)) and reports it once.
  std::atomic<bool> ended{false};
  // Set on every buffer of sound.
  std::atomic<bool> has_audio{false};
  // Pictures and buffers of sound delivered so far.
  std::atomic<std::uint64_t> delivered{0};
  // Playlist and presentation position: index of the item on show and the number of items.
  std::atomic<std::uint32_t> item_index{0};
  std::atomic<std::uint32_t> item_count{0};

 private:
  // Runs `f` on the pipeline under the pipeline lock, when there is one.
  template <typename F>
  void with_pipeline(F&& f) const {
    std::lock_guard lock(pipeline_mutex_);
    if (pipeline_) f(pipeline_.get());
  }
  // Runs `f` under the pipeline lock unless the input has been stopped; whether it ran. The bus
  // watch changes states only this way, so stop() (flag first, then the lock) always wins.
  template <typename F>
  bool unless_stopped(F&& f) {
    std::lock_guard lock(pipeline_mutex_);
    if (stopped()) return false;
    f();
    return true;
  }
  friend class BusWatch;

  // Queues the control when the build may still make the pipeline; whether it did.
  bool queued_behind_build(Job control);
  // The builder thread: runs the queued jobs in order until none is left.
  void run_jobs();

  // A Template input's template and field values, which its render thread reads every cycle.
  struct ShownTemplate {
    Template tmpl;
    FieldValues values;
  };
  // Draws the shown template at `timeline` as the latest picture; the caller holds
  // template_mutex_, so a redraw never overtakes a later change of the values.
  void draw_shown_template(const Timeline& timeline);
  friend struct SourceKindDescriptor<SourceKind::Template>;

  const std::shared_ptr<std::atomic<bool>> stop_flag_ = std::make_shared<std::atomic<bool>>(false);

  mutable std::mutex error_mutex_;
  std::optional<std::string> error_;  // guarded by error_mutex_
  mutable std::mutex frame_mutex_;
  PictureTimeline pictures_;                // guarded by frame_mutex_
  std::optional<picture::PackedColor> solid_color_;  // guarded by frame_mutex_
  mutable std::mutex timing_mutex_;
  ArrivalDelay arrival_delay_;  // guarded by timing_mutex_
  std::chrono::nanoseconds picture_lead_{0};  // the mixer's last, guarded by timing_mutex_
  SoundAlignment alignment_;    // guarded by timing_mutex_
  mutable std::mutex pipeline_mutex_;
  gst::Pipeline pipeline_;  // guarded by pipeline_mutex_
  std::mutex audio_mutex_;
  SoundTimeline audio_;  // guarded by audio_mutex_
  std::mutex step_mutex_;
  std::optional<StepSender> step_tx_;  // guarded by step_mutex_
  std::mutex jobs_mutex_;
  std::deque<Job> jobs_;       // guarded by jobs_mutex_
  bool jobs_running_ = false;  // a builder thread is draining jobs_; guarded by jobs_mutex_
  // The build is queued or running on the builder thread.
  std::atomic<bool> building_{false};
  // Held across reading the shown template, drawing it and storing the picture (taking the
  // frame lock inside), by its render thread and by set_template_values alike.
  std::mutex template_mutex_;
  std::optional<ShownTemplate> template_;  // guarded by template_mutex_
};

}  // namespace zelvan::media
