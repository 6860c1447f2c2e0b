#include "zelvan/media/arrival_delay.hpp"

#include <algorithm>

namespace zelvan::media {

void ArrivalDelay::observe(TimePoint arrival, TimePoint due, Stream stream) {
  Window& own = streams_[static_cast<std::size_t>(stream)];
  const Duration lateness = arrival - due;
  // Further ahead is no margin a live source keeps but stamps of another clock (or a test's):
  // such data is taken by its instants, as data on time is.
  if (lateness < -earliest) return;
  const bool after_pause = last_arrival_ && arrival - *last_arrival_ > pause;
  last_arrival_ = std::max(arrival, last_arrival_.value_or(arrival));
  // Both streams stopped: the first of each to come back may start a burst, whichever comes first.
  if (after_pause)
    for (Window& w : streams_) w.resuming = true;
  if (own.resuming) {
    own.resuming = false;
    if (own.delay && lateness > *own.delay) own.late_since = arrival;
  }
  if (own.late_since) {
    if (lateness <= *own.delay) {
      own.late_since.reset();  // back on time
    } else if (arrival - *own.late_since < settle) {
      return;  // stale: a burst catching up
    } else {
      // Late for good: start over from what arrives now.
      own = Window{};
    }
  }
  own.count(arrival, lateness);
}

ArrivalDelay::Duration ArrivalDelay::delay(Duration lead) const noexcept {
  const auto& picture = streams_[static_cast<std::size_t>(Stream::picture)].delay;
  const auto& sound = streams_[static_cast<std::size_t>(Stream::sound)].delay;
  // A stream not seen yet (an input without sound) holds nothing back.
  if (!picture && !sound) return Duration::zero();
  if (!sound) return *picture - lead;
  if (!picture) return *sound;
  return std::max(*picture - lead, *sound);
}

void ArrivalDelay::Window::count(TimePoint arrival, Duration lateness) {
  const auto gone = std::find_if(peaks.begin(), peaks.end(), [&](const Sample& s) { return arrival - s.arrival <= window; });
  peaks.erase(peaks.begin(), gone);
  while (!peaks.empty() && peaks.back().lateness <= lateness) peaks.pop_back();
  peaks.push_back({arrival, lateness});
  const Duration peak = peaks.front().lateness;
  if (!delay || peak > *delay || *delay - peak >= step_down) delay = peak;
}

}  // namespace zelvan::media
