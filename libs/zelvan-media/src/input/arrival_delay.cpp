#include "zelvan/media/arrival_delay.hpp"

#include <algorithm>

namespace zelvan::media {
namespace {

// How fast the delay may come down from a peak that has left the window: 10 ms a second.
constexpr int decay_divisor = 100;

}  // namespace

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
  const Duration since = updated_ ? std::max(arrival - *updated_, Duration::zero()) : Duration::zero();
  updated_ = arrival;
  delay_ = std::max(peak, delay_ - since / decay_divisor);
}

}  // namespace zelvan::media
