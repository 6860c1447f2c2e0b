#include "engine/pacer.hpp"

#include <cmath>

namespace zelvan::studio {

std::chrono::nanoseconds Pacer::period_of(std::uint32_t fps) {
  return std::chrono::nanoseconds(std::llround(1e9 / static_cast<double>(fps)));
}

Pacer::Wait Pacer::next(TimePoint now) {
  deadline_ += period_;
  if (now < deadline_) return {deadline_ - now, false};
  if (now - deadline_ > 3 * period_) {
    deadline_ = now;
    return {std::chrono::nanoseconds::zero(), true};
  }
  return {};
}

}  // namespace zelvan::studio
