/*
 * Plans each tick from the previous deadline instead of from now, so that small delays do not add
 * up.
 */
#include "engine/pacer.hpp"

#include <cmath>

namespace zelvan::studio {

std::chrono::nanoseconds Pacer::period_of(std::uint32_t fps) {
  return std::chrono::nanoseconds(std::llround(1e9 / static_cast<double>(fps)));
}

Pacer::Wait Pacer::next(TimePoint now) {
  const TimePoint previous = deadline_;
  deadline_ += period_;
  if (now < deadline_) return {deadline_ - now, false, deadline_, 1};
  if (now - deadline_ > 3 * period_) {
    // The division drops the fraction: with a 10 ms period, a deadline of 10 and now at 57, this
    // moves to 50, five periods after 0.
    deadline_ += (now - deadline_) / period_ * period_;
    return {std::chrono::nanoseconds::zero(), true, deadline_,
            static_cast<std::uint32_t>((deadline_ - previous) / period_)};
  }
  return {std::chrono::nanoseconds::zero(), false, deadline_, 1};
}

}  // namespace zelvan::studio
