#include "engine/effects/blur.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// The passes work on window sums of each channel: running sums down the columns, and along a
// row the differences of its prefix sums. Both loops run over whole rows of bytes and
// vectorise. Windows up to 201 values long fit their sums into 16-bit lanes, where prefix sums
// may wrap around: a difference of two of them is still the exact window sum.
namespace box_kernels {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

// Columns per work item of a vertical pass: their sums stay in the first-level cache, and each
// row's share is long enough for the memory to stream.
constexpr std::size_t column_block = 256;

// Windows up to this length take the 16-bit path: the multiply-high below divides exactly for
// every sum such a window can hold (checked against integer division for each length).
constexpr u32 short_window_limit = 201;
// Windows up to this length divide exactly in single precision (checked likewise); longer ones
// use double precision, which is exact for every window a picture allows.
constexpr u32 float_window_limit = 8193;

// Truncating division by the window length for short windows: sum × factor / 2^(16 + shift)
// with factor = ⌈2^(16 + shift) / window⌉ below 2^16.
struct ShortMean {
  using Sum = u16;
  u16 factor;
  int shift;
  explicit ShortMean(u32 window) : shift(std::bit_width(window) - 1) {
    factor = u16(((std::uint64_t{1} << (16 + shift)) + window - 1) / window);
  }
  u8 operator()(u16 sum) const { return static_cast<u8>(u16((u32(sum) * u32(factor)) >> 16) >> shift); }
};

// The same as a floating-point multiply: half a step of bias keeps exact quotients from rounding
// down and stays short of the next one.
template <typename Real>
struct LongMean {
  using Sum = i32;
  Real scale;
  Real bias;
  explicit LongMean(u32 window) : scale(Real(1) / Real(window)), bias(Real(0.5) / Real(window)) {}
  u8 operator()(i32 sum) const { return static_cast<u8>(static_cast<i32>(Real(sum) * scale + bias)); }
};

// Four pixels' 16-bit sums, and their bytes.
typedef u16 u16x16 __attribute__((vector_size(32)));
typedef u8 u8x16 __attribute__((vector_size(16)));
typedef std::uint64_t u64x4 __attribute__((vector_size(32)));

// p[4 + b] = p[b] + src[b] over `length` pixels, each step depending on the one before. In
// 16-bit sums, four pixels a vector: their own running sums by two shifted additions, plus the
// total so far. The next total is this one plus the four pixels' sum, so that each step waits
// on the one before for a single addition, not for its whole work.
[[gnu::always_inline]] inline void running_sums(const u8* __restrict src, std::size_t length, u16* p) {
  // The first pixels one by one, until the stores fall on 32-byte boundaries: a store across two
  // cache lines costs about as much as the rest of a step.
  std::size_t i = 0;
  for (; i < length && reinterpret_cast<std::uintptr_t>(p + 4 + i * 4) % 32 != 0; ++i)
    for (std::size_t b = i * 4; b < i * 4 + 4; ++b) p[b + 4] = u16(p[b] + src[b]);
  const u16* first = p + i * 4;
  u16x16 total = {first[0], first[1], first[2], first[3], first[0], first[1], first[2], first[3],
                  first[0], first[1], first[2], first[3], first[0], first[1], first[2], first[3]};
  const u64x4 zero{};
  const u8x16 zero_bytes{};
  for (; i + 4 <= length; i += 4) {
    u8x16 bytes;
    std::memcpy(&bytes, src + i * 4, sizeof bytes);
    // Widened by interleaving with zeros (little-endian words), a form GCC makes one instruction.
    u16x16 own =
        u16x16(__builtin_shufflevector(bytes, zero_bytes, 0, 16, 1, 16, 2, 16, 3, 16, 4, 16, 5, 16, 6, 16, 7,
                                       16, 8, 16, 9, 16, 10, 16, 11, 16, 12, 16, 13, 16, 14, 16, 15, 16));
    // Each half's second pixel plus its first, then the low half's total added to the high half:
    // a shift within each half, and one across. Shuffled as whole pixels (64-bit lanes), which
    // every width does in single instructions; a cast between vectors keeps the bits.
    own += u16x16(__builtin_shufflevector(zero, u64x4(own), 0, 4, 2, 6));
    own += u16x16(__builtin_shufflevector(zero, u64x4(own), 0, 1, 5, 5));
    const u16x16 sums = own + total;
    std::memcpy(p + 4 + i * 4, &sums, sizeof sums);
    total += u16x16(__builtin_shufflevector(u64x4(own), zero, 3, 3, 3, 3));
  }
  for (std::size_t b = i * 4; b < length * 4; ++b) p[b + 4] = u16(p[b] + src[b]);
}

[[gnu::always_inline]] inline void running_sums(const u8* __restrict src, std::size_t length, i32* p) {
  for (std::size_t b = 0; b < length * 4; ++b) p[b + 4] = p[b] + src[b];
}

// One row of `length` pixels from `src` into `dst`. `prefix` has room for the sums of the row
// padded with `radius` copies of its end pixels on either side.
template <typename Mean>
[[gnu::always_inline]] inline void mean_row(const u8* __restrict src, std::size_t length, std::size_t radius,
                                            u8* __restrict dst, typename Mean::Sum* prefix, Mean mean) {
  using Sum = typename Mean::Sum;
  const u8* last = src + (length - 1) * 4;
  for (int c = 0; c < 4; ++c) prefix[c] = 0;
  Sum* p = prefix;
  for (std::size_t i = 0; i < radius; ++i, p += 4)
    for (int c = 0; c < 4; ++c) p[4 + c] = Sum(p[c] + src[c]);
  running_sums(src, length, p);
  p += length * 4;
  for (std::size_t i = 0; i < radius; ++i, p += 4)
    for (int c = 0; c < 4; ++c) p[4 + c] = Sum(p[c] + last[c]);
  const std::size_t window = (2 * radius + 1) * 4;
  for (std::size_t b = 0; b < length * 4; ++b) dst[b] = mean(Sum(prefix[b + window] - prefix[b]));
}

// Columns of `bytes` bytes starting at `src` and `dst`, row after row, so that memory is read
// along rows.
template <typename Mean>
[[gnu::always_inline]] inline void mean_columns(const u8* __restrict src, u8* __restrict dst,
                                                std::size_t stride, std::size_t height, std::size_t bytes,
                                                std::size_t radius, Mean mean) {
  using Sum = typename Mean::Sum;
  std::array<Sum, column_block * 4> sum;
  const std::size_t last = height - 1;
  const auto row = [&](std::size_t y) { return src + std::min(y, last) * stride; };
  for (std::size_t b = 0; b < bytes; ++b) sum[b] = Sum(radius * src[b]);
  for (std::size_t y = 0; y <= radius; ++y) {
    const u8* r = row(y);
    for (std::size_t b = 0; b < bytes; ++b) sum[b] = Sum(sum[b] + r[b]);
  }
  for (std::size_t y = 0; y < height; ++y) {
    u8* out = dst + y * stride;
    const u8* enter = row(y + radius + 1);
    const u8* leave = src + (y >= radius ? y - radius : 0) * stride;
    for (std::size_t b = 0; b < bytes; ++b) {
      out[b] = mean(sum[b]);
      sum[b] = Sum(sum[b] + enter[b] - leave[b]);
    }
  }
}

// Calls `pass` with the division for a window of 2·radius + 1.
template <typename Pass>
[[gnu::always_inline]] inline void with_mean(std::uint32_t radius, const Pass& pass) {
  const u32 window = 2 * radius + 1;
  if (window > 1 && window <= short_window_limit)  // a window of 1 has no 16-bit factor
    pass(ShortMean(window));
  else if (window <= float_window_limit)
    pass(LongMean<float>(window));
  else
    pass(LongMean<double>(window));
}

[[gnu::always_inline]] inline void mean_rows_body(const u8* src, u8* dst, std::size_t width,
                                                  std::size_t first, std::size_t last, std::uint32_t radius) {
  const std::size_t stride = width * 4;
  // The lambdas are inlined so that they are built for the kernel's target too.
  with_mean(
      radius, [&](auto mean) __attribute__((always_inline)) {
        using Sum = typename decltype(mean)::Sum;
        // Kept for the thread's next rows.
        thread_local std::vector<Sum> prefix;
        prefix.resize((width + 2 * std::size_t{radius} + 1) * 4);
        for (std::size_t y = first; y < last; ++y)
          mean_row(src + y * stride, width, radius, dst + y * stride, prefix.data(), mean);
      });
}

[[gnu::always_inline]] inline void mean_column_block_body(const u8* src, u8* dst, std::size_t width,
                                                          std::size_t height, std::size_t x0, std::size_t x1,
                                                          std::uint32_t radius) {
  const std::size_t stride = width * 4, begin = x0 * 4, bytes = (x1 - x0) * 4;
  with_mean(
      radius, [&](auto mean) __attribute__((always_inline)) {
        mean_columns(src + begin, dst + begin, stride, height, bytes, radius, mean);
      });
}

// A horizontal and then a vertical pass over rows [first, last) in one sweep, for short windows:
// the horizontal results of the rows that the vertical window needs are kept in a ring of
// window + 1 rows, so the picture is read and written once instead of twice.
[[gnu::always_inline]] inline void mean_band_body(const u8* src, u8* dst, std::size_t width,
                                                  std::size_t height, std::size_t first, std::size_t last,
                                                  std::uint32_t radius) {
  const std::size_t stride = width * 4, slots = 2 * std::size_t{radius} + 2;
  const ShortMean mean(2 * radius + 1);
  // Kept for the thread's next bands.
  thread_local std::vector<u8> ring;
  thread_local std::vector<u16> prefix;
  thread_local std::vector<u16> sums;
  ring.resize(slots * stride);
  prefix.resize((width + 2 * std::size_t{radius} + 1) * 4);
  sums.assign(stride, 0);

  const auto clamped = [&](std::ptrdiff_t y) __attribute__((always_inline)) {
    return std::size_t(std::clamp<std::ptrdiff_t>(y, 0, std::ptrdiff_t(height) - 1));
  };
  // Rows are asked for in order; each is filtered once, when first asked for.
  std::size_t next = clamped(std::ptrdiff_t(first) - radius);
  const auto filtered = [&](std::size_t y) __attribute__((always_inline)) {
    for (; next <= y; ++next)
      mean_row(src + next * stride, width, radius, ring.data() + (next % slots) * stride, prefix.data(),
               mean);
    return ring.data() + (y % slots) * stride;
  };
  for (std::ptrdiff_t y = std::ptrdiff_t(first) - radius; y <= std::ptrdiff_t(first) + radius; ++y) {
    const u8* __restrict row = filtered(clamped(y));
    u16* __restrict sum = sums.data();
    for (std::size_t b = 0; b < stride; ++b) sum[b] = u16(sum[b] + row[b]);
  }
  for (std::size_t y = first; y < last; ++y) {
    // The entering row's slot is never the leaving row's: they are at most window rows apart.
    const u8* enter = filtered(clamped(std::ptrdiff_t(y) + radius + 1));
    const u8* leave = filtered(clamped(std::ptrdiff_t(y) - radius));
    u8* __restrict out = dst + y * stride;
    u16* __restrict sum = sums.data();
    for (std::size_t b = 0; b < stride; ++b) {
      out[b] = mean(sum[b]);
      sum[b] = u16(sum[b] + enter[b] - leave[b]);
    }
  }
}

ZELVAN_KERNEL_VERSIONS(mean_rows,
                       (const u8* src, u8* dst, std::size_t width, std::size_t first, std::size_t last,
                        std::uint32_t radius),
                       mean_rows_body(src, dst, width, first, last, radius))
ZELVAN_KERNEL_VERSIONS(mean_column_block,
                       (const u8* src, u8* dst, std::size_t width, std::size_t height, std::size_t x0,
                        std::size_t x1, std::uint32_t radius),
                       mean_column_block_body(src, dst, width, height, x0, x1, radius))
ZELVAN_KERNEL_VERSIONS(mean_band,
                       (const u8* src, u8* dst, std::size_t width, std::size_t height, std::size_t first,
                        std::size_t last, std::uint32_t radius),
                       mean_band_body(src, dst, width, height, first, last, radius))

}  // namespace box_kernels

namespace {

constexpr float reference_height = 1080.0f;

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
    const auto mean_rows = box_kernels::mean_rows.widest();
    parallel_rows(height, stride, [&](std::size_t first, std::size_t last) {
      mean_rows(source, target, width, first, last, radius);
    });
    return;
  }
  using box_kernels::column_block;
  const std::size_t blocks = (width + column_block - 1) / column_block;
  const auto mean_column_block = box_kernels::mean_column_block.widest();
  parallel_rows(blocks, column_block * 4 * height, [&](std::size_t first, std::size_t last) {
    for (std::size_t block = first; block < last; ++block)
      mean_column_block(source, target, width, height, block * column_block,
                        std::min<std::size_t>((block + 1) * column_block, width), radius);
  });
}

void blur(picture::Frame& frame, std::uint32_t radius, picture::Frame& scratch) {
  blur(frame, frame, radius, scratch);
}

void blur(const picture::Frame& source, picture::Frame& frame, std::uint32_t radius,
          picture::Frame& scratch) {
  const std::uint32_t width = frame.width, height = frame.height;
  if (width == 0 || height == 0) return;
  const std::uint8_t* first_read = source.data.data();
  std::uint8_t* picture = frame.data.data();
  std::uint8_t* other = scratch.data.data();
  if (radius == 0 || 2 * radius + 1 > box_kernels::short_window_limit) {
    for (int round = 0; round < 3; ++round) {
      box_pass(round == 0 ? first_read : picture, other, width, height, radius, true);
      box_pass(other, picture, width, height, radius, false);
    }
    return;
  }
  // Bands of rows in parallel, each starting with a window's worth of rows above it: about eight
  // bands, so that the extra rows stay few and the threads evenly loaded.
  const std::size_t stride = std::size_t{width} * 4;
  const std::size_t band = std::max<std::size_t>((height + 7) / 8, 2 * (2 * std::size_t{radius} + 1));
  const std::size_t bands = (height + band - 1) / band;
  const auto mean_band = box_kernels::mean_band.widest();
  const auto round = [&](const std::uint8_t* from, std::uint8_t* to) {
    parallel_rows(bands, band * stride * 2, [&](std::size_t first, std::size_t last) {
      for (std::size_t b = first; b < last; ++b)
        mean_band(from, to, width, height, b * band, std::min<std::size_t>((b + 1) * band, height), radius);
    });
  };
  round(first_read, other);
  round(other, picture);
  round(picture, other);
  std::swap(frame.data, scratch.data);
}

}  // namespace zelvan::studio
