#include "zelvan/media/audio_queue.hpp"

#include <algorithm>
#include <cmath>

namespace zelvan::media {

void AudioQueue::push(std::span<const float> samples) {
  // Samples that would be dropped at once are not copied in.
  if (samples.size() > capacity) samples = samples.last(capacity);
  samples_.insert(samples_.end(), samples.begin(), samples.end());
  if (samples_.size() > capacity) samples_.erase(samples_.begin(), samples_.end() - capacity);
}

std::pair<float, float> AudioQueue::mix_into(std::span<float> out, float gain) {
  const std::size_t n = std::min(samples_.size(), out.size());
  float peaks[2] = {0.0f, 0.0f};
  auto it = samples_.begin();
  for (std::size_t i = 0; i < n; ++i, ++it) {
    const float v = *it * gain;
    out[i] += v;
    const float level = std::fabs(v);
    // A NaN level compares false and leaves the peak alone.
    if (level > peaks[i & 1]) peaks[i & 1] = level;
  }
  samples_.erase(samples_.begin(), it);
  return {peaks[0], peaks[1]};
}

}  // namespace zelvan::media
