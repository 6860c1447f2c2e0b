#include "zelvan/media/sound_alignment.hpp"

#include <algorithm>
#include <numeric>

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

// A tick's sound ends at most this long after the instant its picture was asked for; a tick
// that asked for no picture (the input was not taken) keeps the tick's time.
constexpr std::chrono::milliseconds longest_tick{150};

}  // namespace

void SoundAlignment::picture_taken(TimePoint asked, Duration lag) {
  asked_ = asked;
  // A lag beyond the range is no picture of this source's (a restart): held at a second.
  const auto lag_us = std::chrono::duration_cast<std::chrono::microseconds>(std::clamp<Duration>(lag, {}, 1s));
  recent_us_[next_] = static_cast<std::int32_t>(lag_us.count());
  next_ = (next_ + 1) % recent_us_.size();
  count_ = std::min(count_ + 1, recent_us_.size());
  if (count_ < recent_us_.size()) return;
  const std::int64_t sum = std::accumulate(recent_us_.begin(), recent_us_.end(), std::int64_t{0});
  const Duration average = std::chrono::microseconds(sum / std::int64_t(recent_us_.size()));
  const auto [low, high] = std::minmax_element(recent_us_.begin(), recent_us_.end());
  const bool steady = std::chrono::microseconds(*high - *low) <= same;
  // A steady lag is followed exactly; a wandering one's average only once it has moved.
  if (!lag_ || steady || *lag_ - average > same || average - *lag_ > same) lag_ = average;
}

void SoundAlignment::untimed_picture_taken() {
  count_ = 0;
  lag_.reset();
}

SoundAlignment::Duration SoundAlignment::shift(TimePoint end) const {
  if (!lag_ || end <= asked_ || end - asked_ > longest_tick) return Duration::zero();
  return -*lag_;
}

}  // namespace zelvan::media
