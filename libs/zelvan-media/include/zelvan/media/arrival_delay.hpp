#pragma once
// How long after the instant they belong to an input's pictures and sound reach the mixer: the
// delay the mixer gives the input, so that at each tick the picture and the sound of the same
// instant have both arrived. It covers the largest lateness of the last two seconds. It comes
// down only when that is a frame or more below it, and then in one step: every change shifts
// the picture the mixer takes, and coming down gradually from a peak dropped a frame every few
// seconds for as long as it lasted, while jitter of a few milliseconds moved it back and forth.
//
// Data that arrives after a pause of the whole input (a stall of the source or the network, then
// a burst) is stale: it is not counted until the input is back on time, so that one stall does
// not hold it back for good. An input that stays late for a second is taken as it is. One stream
// pausing while the other flows (sound that a sender delivers in bursts) is no stall: its
// lateness counts, so that its picture waits for it.
//
// Not thread-safe: its owner keeps it under a lock.
#include <chrono>
#include <deque>
#include <optional>

namespace zelvan::media {

class ArrivalDelay {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;

  static constexpr std::chrono::seconds window{2};
  // An input that delivers nothing for this long has paused; what comes next may be a burst.
  static constexpr std::chrono::milliseconds pause{100};
  // How long a late stream is left out before its lateness is taken as the new normal.
  static constexpr std::chrono::seconds settle{1};
  // The least the delay comes down by: a frame at 30 fps.
  static constexpr std::chrono::milliseconds step_down{34};

  // A picture (stamped `due`) or the end of a block of sound (`due`) arrived at `arrival`.
  void observe(TimePoint arrival, TimePoint due);
  // The delay to give the input: never negative.
  Duration delay() const noexcept { return delay_; }

 private:
  struct Sample {
    TimePoint arrival;
    Duration lateness;
  };
  void count(TimePoint arrival, Duration lateness);

  std::optional<TimePoint> last_arrival_;
  std::optional<TimePoint> late_since_;  // catching up after a pause, since then
  std::deque<Sample> peaks_;  // counted samples of the window, lateness falling from the front
  Duration delay_{0};
};

}  // namespace zelvan::media
