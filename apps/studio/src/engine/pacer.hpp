#pragma once
// The mixer's schedule: tick k starts at the thread's start + k periods while the loop keeps
// up. A loop that falls more than three periods behind gives up the lost ticks, counts one late
// frame and plans from then on; a smaller lag is caught up by starting at once.
#include <chrono>
#include <cstdint>

namespace zelvan::studio {

class Pacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // What to do after a tick.
  struct Wait {
    std::chrono::nanoseconds sleep{0};  // before the next tick
    bool late = false;                  // the schedule restarted: one late frame
  };

  // 1/fps second, rounded to the nearest nanosecond; `fps` is not 0.
  static std::chrono::nanoseconds period_of(std::uint32_t fps);

  // `start` is the planned start of the first tick.
  Pacer(std::chrono::nanoseconds period, TimePoint start) : period_(period), deadline_(start) {}

  // Plans the next tick, given that the present one ended at `now`.
  Wait next(TimePoint now);

 private:
  std::chrono::nanoseconds period_;
  TimePoint deadline_;  // planned start of the next tick
};

}  // namespace zelvan::studio
