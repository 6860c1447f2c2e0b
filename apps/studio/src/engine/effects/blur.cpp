#include "engine/effects/blur.hpp"

#include <algorithm>
#include <array>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// The passes keep one running sum per channel and line. Sums stay below 255 · 2^16, so they fit
// 32-bit lanes, and the loops over a line's channels or a block's bytes vectorise.
namespace box_kernels {

using u8 = std::uint8_t;
using i32 = std::int32_t;

// Windows up to this length divide exactly in single precision (checked against integer
// division for every sum a window can hold); longer ones use double precision, which is
// exact for every window a picture allows.
constexpr std::uint32_t float_window_limit = 8193;

// Truncating division by the window length as a multiply: half a step of bias keeps exact
// quotients from rounding down and stays short of the next one.
template <typename Real>
struct WindowMean {
  Real scale;
  Real bias;
  explicit WindowMean(std::uint32_t window) : scale(Real(1) / Real(window)), bias(Real(0.5) / Real(window)) {}
  u8 operator()(i32 sum) const { return static_cast<u8>(static_cast<i32>(Real(sum) * scale + bias)); }
};

// One row of `length` pixels, from `src` into `dst`.
template <typename Real>
[[gnu::always_inline]] inline void mean_row(const u8* __restrict src, std::size_t length, std::size_t radius,
                                            u8* __restrict dst, WindowMean<Real> mean) {
  const std::size_t last = length - 1;
  i32 sum[4];
  for (int c = 0; c < 4; ++c) {
    // Positions −radius … radius: those outside the row repeat its end pixels.
    sum[c] = i32(radius) * src[c] + i32(radius > last ? radius - last : 0) * src[last * 4 + c];
    for (std::size_t i = 0; i <= std::min(radius, last); ++i) sum[c] += src[i * 4 + c];
  }
  const auto step = [&](std::size_t i, std::size_t enter, std::size_t leave) {
    for (int c = 0; c < 4; ++c) {
      dst[i * 4 + c] = mean(sum[c]);
      sum[c] += i32(src[enter * 4 + c]) - i32(src[leave * 4 + c]);
    }
  };
  std::size_t i = 0;
  for (; i < length && i < radius; ++i) step(i, std::min(i + radius + 1, last), 0);
  for (; i + radius + 1 <= last; ++i) step(i, i + radius + 1, i - radius);
  for (; i < length; ++i) step(i, last, i - radius);
}

// Columns of `bytes` bytes starting at `src` and `dst`, row after row, so that memory is read
// along rows.
template <typename Real>
[[gnu::always_inline]] inline void mean_columns(const u8* __restrict src, u8* __restrict dst, std::size_t stride,
                                                std::size_t height, std::size_t bytes, std::size_t radius,
                                                WindowMean<Real> mean) {
  constexpr std::size_t max_bytes = 256;
  std::array<i32, max_bytes> sum;
  const std::size_t last = height - 1;
  const auto row = [&](std::size_t y) { return src + std::min(y, last) * stride; };
  for (std::size_t b = 0; b < bytes; ++b) sum[b] = i32(radius) * src[b];
  for (std::size_t y = 0; y <= radius; ++y) {
    const u8* r = row(y);
    for (std::size_t b = 0; b < bytes; ++b) sum[b] += r[b];
  }
  for (std::size_t y = 0; y < height; ++y) {
    u8* out = dst + y * stride;
    const u8* enter = row(y + radius + 1);
    const u8* leave = src + (y >= radius ? y - radius : 0) * stride;
    for (std::size_t b = 0; b < bytes; ++b) {
      out[b] = mean(sum[b]);
      sum[b] += i32(enter[b]) - i32(leave[b]);
    }
  }
}

ZELVAN_PIXEL_KERNEL
void mean_rows(const u8* src, u8* dst, std::size_t width, std::size_t first, std::size_t last,
               std::uint32_t radius) {
  const std::size_t stride = width * 4;
  const std::uint32_t window = 2 * radius + 1;
  for (std::size_t y = first; y < last; ++y) {
    if (window <= float_window_limit)
      mean_row(src + y * stride, width, radius, dst + y * stride, WindowMean<float>(window));
    else
      mean_row(src + y * stride, width, radius, dst + y * stride, WindowMean<double>(window));
  }
}

ZELVAN_PIXEL_KERNEL
void mean_column_block(const u8* src, u8* dst, std::size_t width, std::size_t height, std::size_t x0,
                       std::size_t x1, std::uint32_t radius) {
  const std::size_t stride = width * 4, begin = x0 * 4, bytes = (x1 - x0) * 4;
  const std::uint32_t window = 2 * radius + 1;
  if (window <= float_window_limit)
    mean_columns(src + begin, dst + begin, stride, height, bytes, radius, WindowMean<float>(window));
  else
    mean_columns(src + begin, dst + begin, stride, height, bytes, radius, WindowMean<double>(window));
}

}  // namespace box_kernels

namespace {

constexpr float reference_height = 1080.0f;
// Columns per work item of a vertical pass: their sums stay in the first-level cache.
constexpr std::size_t column_block = 64;

}  // namespace

std::optional<std::uint32_t> blur_radius(float blur, std::uint32_t width, std::uint32_t height) {
  if (!(blur > no_blur)) return std::nullopt;
  const auto scaled = round_to<std::uint32_t>(blur * float(height) / reference_height);
  return std::clamp(scaled, std::uint32_t{1}, std::max({width, height, std::uint32_t{1}}));
}

void box_pass(const std::uint8_t* source, std::uint8_t* target, std::uint32_t width, std::uint32_t height,
              std::uint32_t radius, bool horizontal) {
  if (width == 0 || height == 0) return;
  const std::size_t stride = std::size_t{width} * 4;
  if (horizontal) {
    parallel_rows(height, stride, [&](std::size_t first, std::size_t last) {
      box_kernels::mean_rows(source, target, width, first, last, radius);
    });
    return;
  }
  const std::size_t blocks = (width + column_block - 1) / column_block;
  parallel_rows(blocks, column_block * 4 * height, [&](std::size_t first, std::size_t last) {
    for (std::size_t block = first; block < last; ++block)
      box_kernels::mean_column_block(source, target, width, height, block * column_block,
                                     std::min<std::size_t>((block + 1) * column_block, width), radius);
  });
}

void blur(media::Frame& frame, std::uint32_t radius, media::Frame& scratch) {
  std::uint8_t* picture = frame.data.data();
  std::uint8_t* other = scratch.data.data();
  for (int round = 0; round < 3; ++round) {
    box_pass(picture, other, frame.width, frame.height, radius, true);
    box_pass(other, picture, frame.width, frame.height, radius, false);
  }
}

}  // namespace zelvan::studio
