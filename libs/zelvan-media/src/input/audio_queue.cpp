#include "zelvan/media/audio_queue.hpp"

#include <algorithm>
#include <cstdint>

#include "zelvan/base/numbers.hpp"

namespace zelvan::media {
namespace {

// out[i] += in[i] × gain; `even` and `odd` rise to the magnitude keys of the scaled values at
// even and odd i. Frame by frame with one peak per channel, so that the loop vectorises.
void add_scaled(std::span<const float> in, float* out, float gain, std::int32_t& even, std::int32_t& odd) {
  const std::size_t frames = in.size() / 2;
  std::int32_t first = even, second = odd;
  for (std::size_t f = 0; f < frames; ++f) {
    const float a = in[2 * f] * gain, b = in[2 * f + 1] * gain;
    out[2 * f] += a;
    out[2 * f + 1] += b;
    first = std::max(first, magnitude_key(a));
    second = std::max(second, magnitude_key(b));
  }
  if (in.size() % 2 == 1) {
    const float a = in.back() * gain;
    out[in.size() - 1] += a;
    first = std::max(first, magnitude_key(a));
  }
  even = first;
  odd = second;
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
  if (n == 0) return {0.0f, 0.0f};
  std::int32_t left = 0, right = 0;
  const std::span<const float> ring(ring_);
  const std::size_t first = std::min(n, capacity - front_);
  add_scaled(ring.subspan(front_, first), out.data(), gain, left, right);
  // After the wrap the first value is a right one when an odd number came before it.
  if (first % 2 == 0) add_scaled(ring.first(n - first), out.data() + first, gain, left, right);
  else add_scaled(ring.first(n - first), out.data() + first, gain, right, left);
  front_ = (front_ + n) % capacity;
  size_ -= n;
  return {magnitude_from_key(left), magnitude_from_key(right)};
}

void AudioQueue::drop(std::size_t n) {
  n = std::min(n, size_);
  if (n == 0) return;
  front_ = (front_ + n) % capacity;
  size_ -= n;
}

}  // namespace zelvan::media
