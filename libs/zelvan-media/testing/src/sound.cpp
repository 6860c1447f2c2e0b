/*
 * Measures how loud an input is now by mixing its latest sound into a silent stereo buffer and
 * taking each channel's peak.
 */
#include "zelvan/media/testing/sound.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "zelvan/media/input.hpp"

namespace zelvan::media::testing {

std::pair<float, float> recent_peaks(InputRuntime& input, std::size_t frames) {
  std::vector<float> sound(frames * 2, 0.0f);
  input.mix_audio_until(std::chrono::steady_clock::now(), sound, 1.0f);
  std::pair<float, float> peaks{0.0f, 0.0f};
  // Samples are interleaved: frame 3 has left at index 6 and right at 7.
  for (std::size_t i = 0; i < frames; ++i) {
    peaks.first = std::max(peaks.first, std::abs(sound[2 * i]));
    peaks.second = std::max(peaks.second, std::abs(sound[2 * i + 1]));
  }
  return peaks;
}

}  // namespace zelvan::media::testing
