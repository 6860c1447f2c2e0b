#include "zelvan/media/picture_timeline.hpp"

#include <algorithm>

namespace zelvan::media {

void PictureTimeline::set(picture::SharedFrame frame) {
  pictures_.clear();
  last_taken_.reset();
  pictures_.push_back({std::move(frame), std::nullopt});
}

void PictureTimeline::add(picture::SharedFrame frame, TimePoint due, TimePoint arrival, std::chrono::nanoseconds delay) {
  // A picture stamped before the last one starts a new run of the source (a seek, a restart).
  if (!pictures_.empty() && (!pictures_.back().due || *pictures_.back().due > due)) {
    pictures_.clear();
    last_taken_.reset();
  }
  pictures_.push_back({std::move(frame), due});
  // The oldest goes once the next one is due before any tick still to come could ask for it.
  const TimePoint oldest_wanted = arrival - delay - horizon;
  while (pictures_.size() > kept || (pictures_.size() > 1 && *pictures_[1].due <= oldest_wanted))
    pictures_.pop_front();
}

PictureTimeline::Pictures::const_reverse_iterator PictureTimeline::newest_at(TimePoint when) const {
  const auto found =
      std::find_if(pictures_.rbegin(), pictures_.rend(), [&](const Taken& p) { return !p.due || *p.due <= when; });
  return found == pictures_.rend() ? std::prev(pictures_.rend()) : found;
}

PictureTimeline::Taken PictureTimeline::taken_at(TimePoint when) const {
  return pictures_.empty() ? Taken{} : *newest_at(when);
}

PictureTimeline::Taken PictureTimeline::take(TimePoint when) {
  if (pictures_.empty()) return {};
  auto chosen = newest_at(when + margin);
  // Stamped after the instant and would skip one: the one before it, still newer than the last
  // one shown; unless the source's pictures come faster than the ticks, which skip some anyway.
  const auto earlier = std::next(chosen);
  if (chosen->due && last_taken_ && *chosen->due > when && earlier != pictures_.rend() && earlier->due &&
      *earlier->due > *last_taken_ && (*chosen->due - *earlier->due) * 4 >= (when - last_when_) * 3)
    chosen = earlier;
  last_taken_ = chosen->due;
  last_when_ = when;
  return *chosen;
}

}  // namespace zelvan::media
