#include "engine/effects/blur.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "zelvan/media/numbers.hpp"
#include "zelvan/media/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr float reference_height = 1080.0f;

// One line of `length` pixels `step` bytes apart, filtered from `src` into `dst` (packed).
void box_line(const std::uint8_t* src, std::size_t step, std::size_t length, std::uint32_t radius, std::uint8_t* dst) {
  const auto at = [&](std::size_t i, int c) -> std::uint32_t { return src[i * step + c]; };
  const std::size_t last = length - 1;
  const std::uint32_t divisor = 2 * radius + 1;
  std::array<std::uint32_t, 4> sum{};
  for (int c = 0; c < 4; ++c) {
    // Positions −radius … radius: the ones before the start repeat pixel 0.
    sum[c] = radius * at(0, c);
    for (std::size_t i = 0; i <= radius; ++i) sum[c] += at(std::min<std::size_t>(i, last), c);
  }
  for (std::size_t i = 0; i < length; ++i) {
    const std::size_t enter = std::min<std::size_t>(i + radius + 1, last);
    const std::size_t leave = i >= radius ? i - radius : 0;
    for (int c = 0; c < 4; ++c) {
      dst[i * 4 + c] = static_cast<std::uint8_t>(sum[c] / divisor);
      sum[c] += at(enter, c);
      sum[c] -= at(leave, c);
    }
  }
}

}  // namespace

std::optional<std::uint32_t> blur_radius(float blur, std::uint32_t width, std::uint32_t height) {
  if (!(blur > no_blur)) return std::nullopt;
  const auto scaled = media::round_to<std::uint32_t>(blur * float(height) / reference_height);
  return std::clamp(scaled, std::uint32_t{1}, std::max({width, height, std::uint32_t{1}}));
}

void box_pass(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t radius, bool horizontal) {
  if (width == 0 || height == 0) return;
  const std::size_t bytes = std::size_t{width} * height * 4;
  const std::vector<std::uint8_t> start(pixels, pixels + bytes);
  const std::size_t lines = horizontal ? height : width;
  const std::size_t length = horizontal ? width : height;
  const std::size_t line_step = horizontal ? std::size_t{width} * 4 : 4;  // from one line to the next
  const std::size_t pixel_step = horizontal ? 4 : std::size_t{width} * 4;  // along a line
  media::parallel_rows(lines, length * 4, [&](std::size_t first, std::size_t last) {
    std::vector<std::uint8_t> line(length * 4);
    for (std::size_t l = first; l < last; ++l) {
      box_line(start.data() + l * line_step, pixel_step, length, radius, line.data());
      for (std::size_t i = 0; i < length; ++i)
        std::copy_n(line.data() + i * 4, 4, pixels + l * line_step + i * pixel_step);
    }
  });
}

void blur(media::Frame& frame, std::uint32_t radius) {
  for (int round = 0; round < 3; ++round) {
    box_pass(frame.data.data(), frame.width, frame.height, radius, true);
    box_pass(frame.data.data(), frame.width, frame.height, radius, false);
  }
}

}  // namespace zelvan::studio
