#pragma once
// The sound of one input placed on the show's clock: interleaved stereo f32 at 48 000 Hz, each
// block pushed with the instant its first sample belongs to, taken out by the mixer for the
// instant each tick's sound ends at. A reader that asks for later sound than the front skips
// the stale samples (a burst after a stall); one that asks for earlier sound than the front
// hears silence first (a gap), so the sound stays in step with the clock whatever arrives when.
// Splices fade over 2 ms so that neither is heard as a click.
// Not thread-safe: its owner keeps it under a lock.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "zelvan/media/audio_queue.hpp"

namespace zelvan::media {

class SoundTimeline {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::uint32_t rate = 48000;
  // At most this many samples (a second of stereo) are kept; the oldest go first.
  static constexpr std::size_t capacity = AudioQueue::capacity;
  // Timestamps this close to where the queued sound puts them are taken as continuing it.
  static constexpr std::chrono::milliseconds tolerance{4};
  // Sample frames over which a splice fades.
  static constexpr std::size_t fade_frames = 96;

  // The duration of `frames` sample frames, rounded down to the nanosecond.
  static std::chrono::nanoseconds duration_of(std::uint64_t frames);

  // Appends whole sample frames of `samples` whose first frame belongs at `at`. A block later
  // than the queued sound's end is preceded by silence; one that starts before it keeps only
  // what comes after it.
  void push(std::span<const float> samples, TimePoint at);

  // Adds × gain, into `out` (out.size() / 2 sample frames), the sound that ends at `end`:
  // silence where the queue holds nothing for that time. Everything older is dropped.
  void mix_until(TimePoint end, std::span<float> out, float gain);

  // The instant of the front sample; none while the queue is empty.
  std::optional<TimePoint> front_time() const;
  std::size_t size() const noexcept { return queue_.size(); }
  bool empty() const noexcept { return queue_.empty(); }

 private:
  TimePoint time_of_front() const;
  // Drops `frames` sample frames from the front.
  void drop(std::size_t frames);
  // Takes out.size() / 2 frames from the front into `out` × gain, fading in over the first
  // `fade_frames` when `fade_in`, and out over the last ones when the queue runs dry.
  void take(std::span<float> out, float gain, bool fade_in);
  // Takes `frames` frames from the front into `into` (zeroed first), unscaled.
  void take_plain(std::vector<float>& into, std::size_t frames);

  AudioQueue queue_;
  TimePoint anchor_{};          // the instant of the frame `passed_` frames before the front
  std::uint64_t passed_ = 0;    // frames taken or dropped since `anchor_`
  std::vector<float> scratch_;  // spliced samples, kept between calls to avoid allocations
  std::vector<float> other_;
};

}  // namespace zelvan::media
