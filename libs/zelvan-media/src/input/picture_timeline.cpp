#include "zelvan/media/picture_timeline.hpp"

namespace zelvan::media {

void PictureTimeline::set(picture::SharedFrame frame) {
  pictures_.clear();
  pictures_.push_back({std::move(frame), std::nullopt});
}

void PictureTimeline::add(picture::SharedFrame frame, TimePoint due, TimePoint arrival, std::chrono::nanoseconds delay) {
  // A picture stamped before the last one starts a new run of the source (a seek, a restart).
  if (!pictures_.empty() && (!pictures_.back().due || *pictures_.back().due > due)) pictures_.clear();
  pictures_.push_back({std::move(frame), due});
  // The oldest goes once the next one is due before any tick still to come could ask for it.
  const TimePoint oldest_wanted = arrival - delay - horizon;
  while (pictures_.size() > kept || (pictures_.size() > 1 && *pictures_[1].due <= oldest_wanted))
    pictures_.pop_front();
}

PictureTimeline::Taken PictureTimeline::taken_at(TimePoint when) const {
  for (auto it = pictures_.rbegin(); it != pictures_.rend(); ++it)
    if (!it->due || *it->due <= when) return *it;
  return pictures_.empty() ? Taken{} : pictures_.front();
}

}  // namespace zelvan::media
