#pragma once
// The sound of one input on its way to the mixer: interleaved stereo f32 samples at 48 000 Hz,
// first in, first out, bounded so that a slow reader never makes it grow.
// Not thread-safe: its owner keeps it under a lock.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace zelvan::media {

class AudioQueue {
 public:
  // At most this many samples (48 000 stereo frames, a second) are kept.
  static constexpr std::size_t capacity = 96000;

  // Appends `samples`; beyond `capacity` the oldest are dropped so that exactly `capacity` remain.
  void push(std::span<const float> samples);

  // Takes n = min(size(), out.size()) samples from the front, adds each × gain to out[0..n) and
  // returns the largest |sample × gain| at even positions (left) and at odd ones (right);
  // NaN never becomes a peak, and an empty drain gives (0, 0). The rest stay queued in order.
  std::pair<float, float> mix_into(std::span<float> out, float gain);

  // Drops min(n, size()) samples from the front.
  void drop(std::size_t n);

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

 private:
  // A ring of `capacity` samples, allocated by the first push; the queue is the `size_`
  // samples from `front_` on, wrapping at the end.
  std::vector<float> ring_;
  std::size_t front_ = 0;
  std::size_t size_ = 0;
};

}  // namespace zelvan::media
