#pragma once
// Synthetic media for engine tests: sources that show one colour (colour inputs hold it, as the
// real ones do; others make a picture of it), a tone, or behave like a file with a position, a
// duration and an end; outputs that record what they are given and whose status the test
// moves; headphones that keep what they hear; a clock that moves only when told.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zelvan/media/audio_queue.hpp"
#include "zelvan/studio/media.hpp"

namespace zelvan::studio::testing {

class ManualClock {
 public:
  std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns_.load()));
  }
  void advance(std::chrono::nanoseconds by) { ns_ += by.count(); }
  // A Clock for the engine; this object must outlive it.
  Clock clock() {
    return [this] { return now(); };
  }

 private:
  std::atomic<std::int64_t> ns_{std::int64_t{1'000'000} * 1'000'000'000};
};

class FakeInput final : public MediaInput {
 public:
  struct Options {
    std::optional<picture::PackedColor> color{};  // pictures of this colour
    bool solid = false;                         // holds `color` instead of a picture of it
    bool tone = false;                          // sound; `feed_tone` queues it
    bool pipeline = false;                      // playback controls work (file-like)
    std::optional<std::chrono::nanoseconds> duration{};  // with a pipeline: known duration
  };

  FakeInput(media::SourceKind kind, std::uint32_t width, std::uint32_t height, Options options, Clock clock);

  void play() override;
  void pause() override;
  void restart() override;
  void seek_fraction(float fraction) override;
  void step(std::int32_t step) override;
  std::optional<Position> position() const override;
  bool playing() const override;
  void stop() override;
  void set_looping(bool on) override { looping = on; }
  void set_title(const media::TitleSpec& title) override;
  void set_template_values(const std::filesystem::path& path,
                           const std::map<std::string, std::string>& values) override;
  picture::SharedFrame frame() const override;
  // Its pictures and sound carry no instants: the latest picture, and the queued sound in order.
  // The instants asked for are kept for the test.
  picture::SharedFrame frame_at(std::chrono::steady_clock::time_point when, std::chrono::nanoseconds lead) override;
  std::optional<picture::PackedColor> solid_color() const override;
  void mix_audio_until(std::chrono::steady_clock::time_point end, std::span<float> out, float gain) override;
  bool take_end_notice() override { return end_notice_.exchange(false); }
  std::optional<std::string> error() const override;
  bool has_audio() const override { return has_audio_; }
  std::optional<Item> item() const override;

  // --- Test side ---
  // The media ran out: it stops playing, its next play starts from 0, one end is reported.
  void reach_end();
  // Queues `frames` stereo sample frames of a 0.25 square wave.
  void feed_tone(std::size_t frames);
  void set_error(std::optional<std::string> text);
  void set_item(std::optional<Item> item);

  const media::SourceKind kind;
  std::atomic<int> plays{0};
  std::atomic<int> pauses{0};
  std::atomic<int> restarts{0};
  std::atomic<int> seeks{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> looping{false};
  // Steps, titles and template values received, in order (under mutex_).
  std::vector<std::int32_t> steps() const;
  std::vector<media::TitleSpec> titles() const;
  std::vector<std::map<std::string, std::string>> template_values() const;
  // The instants the mixer last asked a picture and sound for.
  std::optional<std::chrono::steady_clock::time_point> asked_picture() const;
  std::optional<std::chrono::steady_clock::time_point> asked_sound_end() const;

 private:
  std::chrono::nanoseconds position_now() const;  // mutex_ held

  const Options options_;
  const Clock clock_;
  std::atomic<bool> end_notice_{false};
  std::atomic<bool> has_audio_{false};

  mutable std::mutex mutex_;
  picture::SharedFrame frame_;                                 // guarded by mutex_
  bool playing_ = false;                                     // guarded by mutex_
  bool rewind_ = false;                                      // guarded by mutex_
  std::chrono::nanoseconds position_{0};                     // at anchor_; guarded by mutex_
  std::chrono::steady_clock::time_point anchor_;             // guarded by mutex_
  std::optional<std::string> error_;                         // guarded by mutex_
  std::optional<Item> item_;                                 // guarded by mutex_
  std::vector<std::int32_t> steps_;                          // guarded by mutex_
  std::vector<media::TitleSpec> titles_;                     // guarded by mutex_
  std::vector<std::map<std::string, std::string>> values_;  // guarded by mutex_
  mutable std::optional<std::chrono::steady_clock::time_point> asked_picture_;  // guarded by mutex_
  std::optional<std::chrono::steady_clock::time_point> asked_sound_end_;        // guarded by mutex_
  std::mutex audio_mutex_;
  media::AudioQueue audio_;  // guarded by audio_mutex_
};

// The part of a fake output that the test keeps after the engine owns the output.
struct OutputProbe {
  OutputProbe(media::OutputTarget target, std::chrono::steady_clock::time_point started)
      : target(std::move(target)), started(started) {}

  media::OutputTarget target;
  media::OutputConfig config;  // what the output was started with
  std::chrono::steady_clock::time_point started;
  std::atomic<int> stops{0};
  std::atomic<int> pushes{0};
  // Run inside stop(), to see the engine's state at that moment.
  std::function<void()> on_stop;

  media::OutputStatus status() const;
  void set_status(media::OutputStatus status);

 private:
  mutable std::mutex mutex_;
  media::OutputStatus status_ = media::OutputStatus::Starting;  // guarded by mutex_
};

// The part of fake headphones that the test keeps after the engine owns them.
struct HeadphonesProbe {
  std::atomic<int> pushes{0};
  std::atomic<bool> released{false};

  // The last period pushed.
  std::vector<float> last() const;
  void set_last(std::span<const float> sound);

 private:
  mutable std::mutex mutex_;
  std::vector<float> last_;  // guarded by mutex_
};

class FakeMedia final : public Media {
 public:
  explicit FakeMedia(Clock clock) : clock_(std::move(clock)) {}

  std::shared_ptr<MediaInput> start_input(const media::SourceKind& kind, std::uint32_t width,
                                          std::uint32_t height) override;
  Result<std::unique_ptr<MediaOutput>> start_output(const media::OutputConfig& config,
                                                           const media::OutputTarget& target) override;
  Result<std::unique_ptr<MediaHeadphones>> start_headphones() override;

  // --- Test side ---
  // File sources (stinger clips included) of this path get this duration; others 10 s.
  void set_duration(const std::filesystem::path& path, std::optional<std::chrono::nanoseconds> duration);
  // The next output start fails with this text.
  void fail_next_output(std::string why);
  // The next headphone start fails with this text.
  void fail_next_headphones(std::string why);
  // While held, start_input waits inside until released; `wait_for_held_start` returns once a
  // start is waiting.
  void hold_starts();
  void wait_for_held_start();
  void release_starts();

  std::vector<std::shared_ptr<FakeInput>> inputs() const;
  std::shared_ptr<FakeInput> last_input() const;
  std::vector<std::shared_ptr<OutputProbe>> outputs() const;
  // Every headphone feed started, in start order.
  std::vector<std::shared_ptr<HeadphonesProbe>> headphones() const;

 private:
  const Clock clock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::filesystem::path, std::optional<std::chrono::nanoseconds>> durations_;  // guarded by mutex_
  std::optional<std::string> output_failure_;                                         // guarded by mutex_
  std::optional<std::string> headphones_failure_;                                     // guarded by mutex_
  bool holding_ = false;                                                              // guarded by mutex_
  int waiting_ = 0;                                                                   // guarded by mutex_
  std::vector<std::shared_ptr<FakeInput>> inputs_;                                    // guarded by mutex_
  std::vector<std::shared_ptr<OutputProbe>> outputs_;                                 // guarded by mutex_
  std::vector<std::shared_ptr<HeadphonesProbe>> headphones_;                          // guarded by mutex_
};

}  // namespace zelvan::studio::testing
