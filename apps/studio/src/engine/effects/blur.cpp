#include "engine/effects/blur.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr float reference_height = 1080.0f;

// Exact division by the window length 2r + 1 as a multiply and shift: with m = ⌈2^40 / d⌉ the
// quotient is exact for every sum below 2^40 / d, and sums stay below 256·d with d < 2^16.
struct WindowDivider {
  std::uint64_t factor;
  explicit WindowDivider(std::uint32_t divisor) : factor(((std::uint64_t{1} << 40) + divisor - 1) / divisor) {}
  std::uint8_t operator()(std::uint32_t sum) const { return static_cast<std::uint8_t>((sum * factor) >> 40); }
};

// One row of `length` pixels, filtered from `src` into `dst`.
void box_line(const std::uint8_t* src, std::size_t length, std::uint32_t radius, std::uint8_t* dst) {
  const auto at = [&](std::size_t i, int c) -> std::uint32_t { return src[i * 4 + c]; };
  const std::size_t last = length - 1;
  const WindowDivider divide(2 * radius + 1);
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
      dst[i * 4 + c] = divide(sum[c]);
      sum[c] += at(enter, c);
      sum[c] -= at(leave, c);
    }
  }
}

// The vertical pass over columns [x0, x1), row after row: one running sum per column byte, so
// memory is read along rows.
void box_columns(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, std::size_t height, std::size_t x0,
                 std::size_t x1, std::uint32_t radius) {
  const std::size_t stride = width * 4, begin = x0 * 4, bytes = (x1 - x0) * 4, last = height - 1;
  const auto row = [&](std::size_t y) { return src + y * stride + begin; };
  const WindowDivider divide(2 * radius + 1);
  std::vector<std::uint32_t> sum(bytes);
  for (std::size_t b = 0; b < bytes; ++b) sum[b] = radius * row(0)[b];
  for (std::size_t y = 0; y <= radius; ++y) {
    const std::uint8_t* r = row(std::min(y, last));
    for (std::size_t b = 0; b < bytes; ++b) sum[b] += r[b];
  }
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* out = dst + y * stride + begin;
    const std::uint8_t* enter = row(std::min<std::size_t>(y + radius + 1, last));
    const std::uint8_t* leave = row(y >= radius ? y - radius : 0);
    for (std::size_t b = 0; b < bytes; ++b) {
      out[b] = divide(sum[b]);
      sum[b] += enter[b];
      sum[b] -= leave[b];
    }
  }
}

// Columns per work item of a vertical pass.
constexpr std::size_t column_block = 64;

}  // namespace

std::optional<std::uint32_t> blur_radius(float blur, std::uint32_t width, std::uint32_t height) {
  if (!(blur > no_blur)) return std::nullopt;
  const auto scaled = round_to<std::uint32_t>(blur * float(height) / reference_height);
  return std::clamp(scaled, std::uint32_t{1}, std::max({width, height, std::uint32_t{1}}));
}

void box_pass(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t radius, bool horizontal) {
  if (width == 0 || height == 0) return;
  const std::size_t stride = std::size_t{width} * 4;
  const std::vector<std::uint8_t> start(pixels, pixels + stride * height);
  if (horizontal) {
    parallel_rows(height, stride, [&](std::size_t first, std::size_t last) {
      for (std::size_t y = first; y < last; ++y) box_line(start.data() + y * stride, width, radius, pixels + y * stride);
    });
    return;
  }
  const std::size_t blocks = (width + column_block - 1) / column_block;
  parallel_rows(blocks, column_block * 4 * height, [&](std::size_t first, std::size_t last) {
    for (std::size_t block = first; block < last; ++block)
      box_columns(start.data(), pixels, width, height, block * column_block,
                  std::min<std::size_t>((block + 1) * column_block, width), radius);
  });
}

void blur(media::Frame& frame, std::uint32_t radius) {
  for (int round = 0; round < 3; ++round) {
    box_pass(frame.data.data(), frame.width, frame.height, radius, true);
    box_pass(frame.data.data(), frame.width, frame.height, radius, false);
  }
}

}  // namespace zelvan::studio
