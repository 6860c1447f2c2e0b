#pragma once
// The mixer's schedule: tick k stands for the instant start + k periods and starts then while
// the loop keeps up. A loop that falls more than three periods behind gives up the lost ticks,
// counts one late frame and goes on from the latest instant of the schedule that has passed, so
// the next tick stands for every period since the previous one (its sound covers them all); a
// smaller lag is caught up by starting at once.
#include <chrono>
#include <cstdint>

namespace zelvan::studio {

class Pacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // What to do after a tick.
  struct Wait {
    std::chrono::nanoseconds sleep{0};  // before the next tick
    bool late = false;                  // ticks were given up: one late frame
    TimePoint at;                       // the instant the next tick stands for
    std::uint32_t periods = 1;          // periods from the previous tick's instant to `at`
  };

  // 1/fps second, rounded to the nearest nanosecond; `fps` is not 0.
  static std::chrono::nanoseconds period_of(std::uint32_t fps);

  // `start` is the instant of the first tick.
  Pacer(std::chrono::nanoseconds period, TimePoint start) : period_(period), deadline_(start) {}

  // Plans the next tick, given that the present one ended at `now`.
  Wait next(TimePoint now);

 private:
  std::chrono::nanoseconds period_;
  TimePoint deadline_;  // the instant of the tick last planned
};

}  // namespace zelvan::studio
