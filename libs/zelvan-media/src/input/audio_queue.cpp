#include "zelvan/media/audio_queue.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelvan::media {
namespace {

// out[i] += in[i] × gain, raising peaks[(first + i) % 2] to |in[i] × gain|. The peaks are kept
// in four lanes (two per channel) so that the loop vectorises; a NaN level compares false and
// leaves a peak alone, and the largest value does not depend on the order it is met in.
void add_scaled(std::span<const float> in, float* out, float gain, std::size_t first, std::array<float, 2>& peaks) {
  std::array<float, 4> lanes{};
  const std::size_t n = in.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (std::size_t j = 0; j < 4; ++j) {
      const float v = in[i + j] * gain;
      out[i + j] += v;
      const float level = std::fabs(v);
      lanes[j] = level > lanes[j] ? level : lanes[j];
    }
  }
  for (; i < n; ++i) {
    const float v = in[i] * gain;
    out[i] += v;
    const float level = std::fabs(v);
    lanes[i % 4] = level > lanes[i % 4] ? level : lanes[i % 4];
  }
  for (std::size_t j = 0; j < 4; ++j) {
    float& peak = peaks[(first + j) % 2];
    if (lanes[j] > peak) peak = lanes[j];
  }
}

}  // namespace

void AudioQueue::push(std::span<const float> samples) {
  // Samples that would be dropped at once are not copied in.
  if (samples.size() > capacity) samples = samples.last(capacity);
  if (samples.empty()) return;
  if (ring_.empty()) ring_.resize(capacity);
  const std::size_t dropped = (size_ + samples.size() > capacity) ? size_ + samples.size() - capacity : 0;
  front_ = (front_ + dropped) % capacity;
  size_ -= dropped;
  const std::size_t back = (front_ + size_) % capacity;
  const std::size_t first = std::min(samples.size(), capacity - back);
  std::copy_n(samples.begin(), first, ring_.begin() + back);
  std::copy(samples.begin() + first, samples.end(), ring_.begin());
  size_ += samples.size();
}

std::pair<float, float> AudioQueue::mix_into(std::span<float> out, float gain) {
  const std::size_t n = std::min(size_, out.size());
  std::array<float, 2> peaks{0.0f, 0.0f};
  if (n == 0) return {0.0f, 0.0f};
  const std::span<const float> ring(ring_);
  const std::size_t first = std::min(n, capacity - front_);
  add_scaled(ring.subspan(front_, first), out.data(), gain, 0, peaks);
  add_scaled(ring.first(n - first), out.data() + first, gain, first, peaks);
  front_ = (front_ + n) % capacity;
  size_ -= n;
  return {peaks[0], peaks[1]};
}

}  // namespace zelvan::media
