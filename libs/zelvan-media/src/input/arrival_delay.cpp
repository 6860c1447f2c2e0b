#include "zelvan/media/arrival_delay.hpp"

#include <algorithm>

namespace zelvan::media {

void ArrivalDelay::observe(TimePoint arrival, TimePoint due) {
  const Duration lateness = arrival - due;
  const bool after_pause = last_arrival_ && arrival - *last_arrival_ > pause;
  last_arrival_ = std::max(arrival, last_arrival_.value_or(arrival));
  if (after_pause && lateness > delay_) late_since_ = arrival;
  if (late_since_) {
    if (lateness <= delay_) {
      late_since_.reset();  // back on time
    } else if (arrival - *late_since_ < settle) {
      return;  // stale: a burst catching up
    } else {
      // Late for good: start over from what arrives now.
      late_since_.reset();
      peaks_.clear();
      delay_ = Duration::zero();
    }
  }
  count(arrival, lateness);
}

void ArrivalDelay::count(TimePoint arrival, Duration lateness) {
  while (!peaks_.empty() && arrival - peaks_.front().arrival > window) peaks_.pop_front();
  while (!peaks_.empty() && peaks_.back().lateness <= lateness) peaks_.pop_back();
  peaks_.push_back({arrival, lateness});
  const Duration peak = std::max(peaks_.front().lateness, Duration::zero());
  if (peak > delay_ || delay_ - peak >= step_down) delay_ = peak;
}

}  // namespace zelvan::media
