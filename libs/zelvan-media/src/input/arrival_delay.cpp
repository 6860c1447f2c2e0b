#include "zelvan/media/arrival_delay.hpp"

#include <algorithm>

namespace zelvan::media {
namespace {

// How fast the delay may come down from a peak that has left the window: 10 ms a second.
constexpr int decay_divisor = 100;

}  // namespace

void ArrivalDelay::observe(Stream stream, TimePoint arrival, TimePoint due) {
  StreamState& state = streams_[static_cast<std::size_t>(stream)];
  const Duration lateness = arrival - due;
  const bool after_pause = state.last_arrival && arrival - *state.last_arrival > pause;
  state.last_arrival = arrival;
  if (after_pause && lateness > delay_) state.late_since = arrival;
  if (state.late_since) {
    if (lateness <= delay_) {
      state.late_since.reset();  // back on time
    } else if (arrival - *state.late_since < settle) {
      return;  // stale: a burst catching up
    } else {
      // Late for good: start over from what arrives now.
      state.late_since.reset();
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
