#pragma once
// The per-row pixel loops, written once and compiled in each instruction set's file
// (kernels_*.cpp) into that set's table (row_kernels.hpp). Each is written without branches or
// table lookups in the loop body so that GCC vectorises it (at -O3, which those files get in
// every optimised build); the benchmark frame_bench shows whether it did. Everything here has
// internal linkage, so that no copy built for a wider instruction set stands in for another.
//
// How the loops are kept vectorisable: no branch and no table lookup in a loop body, and every
// intermediate narrowed to the width its values need (every product and sum stays below
// 65 536). Source and destination never overlap: the callers own the destination exclusively.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zelvan/picture/kernels.hpp"

namespace zelvan::picture::kernels {
namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

// The blending kernels work on whole pixels as 32-bit words, R in the low byte.
static_assert(std::endian::native == std::endian::little);

inline u32 load_pixel(const u8* row, std::size_t p) {
  u32 v;
  std::memcpy(&v, row + p * 4, 4);
  return v;
}
inline void store_pixel(u8* row, std::size_t p, u32 v) { std::memcpy(row + p * 4, &v, 4); }
inline u32 channel(u32 pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

// x / 255 for x below 65 535, with adds and shifts only.
inline u32 div255(u32 x) { return (x + 1 + (x >> 8)) >> 8; }

// Two 16-bit lanes of a word, each holding one byte: bits 0–7 and bits 16–23.
constexpr u32 pair_mask = 0x00FF00FFu;
// div255 on both lanes at once; a lane below 65 535 never carries into the other.
inline u32 div255_pair(u32 x) { return ((x + 0x00010001u + ((x >> 8) & pair_mask)) >> 8) & pair_mask; }

// A(s) × a / 255, the source's coverage at opacity a; at full opacity simply A(s).
template <bool FullOpacity>
inline u32 coverage(u32 src, u32 a) {
  return FullOpacity ? channel(src, 3) : div255(channel(src, 3) * a);
}

// The draw rule on `pixels` pixels.
template <bool FullOpacity>
void blend_pixels(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  for (std::size_t p = 0; p < pixels; ++p) {
    const u32 src = load_pixel(s, p);
    const u32 dst = load_pixel(d, p);
    // k = 255 copies the source pixel and k = 0 keeps the destination, both by this formula.
    const u32 k = coverage<FullOpacity>(src, a);
    const u32 inv = 255 - k;
    // R and B, then G and A, two lanes at a time; the alpha lane mixes 255 instead of A(s),
    // which gives k + A(d) × (255 − k) / 255.
    const u32 rb = div255_pair(k * (src & pair_mask) + inv * (dst & pair_mask));
    const u32 ga = div255_pair(k * (((src >> 8) & pair_mask) | 0x00FF0000u) + inv * ((dst >> 8) & pair_mask));
    store_pixel(d, p, rb | ga << 8);
  }
}

// Straight-alpha "over" on `pixels` pixels.
template <bool FullOpacity>
void over_pixels(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  for (std::size_t p = 0; p < pixels; ++p) {
    const u32 src = load_pixel(s, p);
    const u32 dst = load_pixel(d, p);
    const u32 l = coverage<FullOpacity>(src, a);
    const u32 m = div255((255 - l) * channel(dst, 3));
    const u32 o = l + m;
    // A source that adds nothing leaves the pixel, even its colour under alpha 0 (o = 0).
    const u32 keep = l == 0 ? ~0u : 0u;
    // Each quotient is at most 255 and, when not whole, at least 1/255 below the next integer;
    // the reciprocal's error stays under 2⁻¹⁵, so adding 1/1024 and truncating gives the exact
    // integer quotient. Conversions go through signed integers: single instructions.
    const float reciprocal = 1.0f / static_cast<float>(static_cast<i32>(o | (keep & 1)));
    auto quotient = [&](u32 n) {
      return static_cast<u32>(
          static_cast<i32>(static_cast<float>(static_cast<i32>(n)) * reciprocal + (1.0f / 1024.0f)));
    };
    // The numerators of R and B side by side in two 16-bit lanes, then that of G.
    const u32 rb = l * (src & pair_mask) + m * (dst & pair_mask);
    const u32 g = l * channel(src, 1) + m * channel(dst, 1);
    const u32 mixed = quotient(rb & 0xFFFF) | quotient(g) << 8 | quotient(rb >> 16) << 16 | o << 24;
    store_pixel(d, p, (dst & keep) | (mixed & ~keep));
  }
}

// Runs `mix` over a row in blocks of sixteen pixels. Pictures with alpha are mostly wholly
// transparent or wholly opaque, so a block whose source alpha is 0 throughout is skipped, and
// one that is 255 throughout at full opacity is copied: both rules give exactly that.
// Everything else, and the tail, is mixed.
template <void (*Mix)(u8*, const u8*, std::size_t, u32)>
void by_blocks(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  constexpr std::size_t block = 16;
  constexpr std::uint64_t alphas = 0xFF000000FF000000u;
  std::size_t p = 0;
  for (; p + block <= pixels; p += block) {
    // Two pixels per word: the alpha bytes of all sixteen, ORed and ANDed together.
    std::uint64_t any = 0;
    std::uint64_t all = ~std::uint64_t{0};
    for (std::size_t i = 0; i < block * 4; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, s + p * 4 + i, 8);
      any |= v;
      all &= v;
    }
    if ((any & alphas) == 0) continue;
    if (a == 255 && (all & alphas) == alphas) {
      std::memcpy(d + p * 4, s + p * 4, block * 4);
      continue;
    }
    Mix(d + p * 4, s + p * 4, block, a);
  }
  Mix(d + p * 4, s + p * 4, pixels - p, a);
}

void dissolve_pixels(u8* __restrict d, const u8* __restrict o, std::size_t bytes, u32 a) {
  // Two bytes per 16-bit lane, mixed where they lie so that nothing is widened or packed: the low
  // byte's sum is shifted down, the high byte's sum keeps its upper half in place. Every sum
  // stays below 65 536. Rows have an even number of bytes.
  const auto take = static_cast<u16>(a);
  const auto keep = static_cast<u16>(256 - a);
  for (std::size_t i = 0; i < bytes; i += 2) {
    u16 dv;
    u16 ov;
    std::memcpy(&dv, d + i, 2);
    std::memcpy(&ov, o + i, 2);
    const auto low = static_cast<u16>(static_cast<u16>((dv & 0xFF) * keep + (ov & 0xFF) * take) >> 8);
    const auto high = static_cast<u16>(static_cast<u16>((dv >> 8) * keep + (ov >> 8) * take) & 0xFF00);
    const auto mixed = static_cast<u16>(low | high);
    std::memcpy(d + i, &mixed, 2);
  }
}

void darken_pixels(u8* __restrict d, std::size_t pixels, u32 f) {
  const auto factor = static_cast<u16>(f);
  for (std::size_t p = 0; p < pixels; ++p, d += 4) {
    d[0] = static_cast<u8>(static_cast<u16>(d[0] * factor) >> 8);
    d[1] = static_cast<u8>(static_cast<u16>(d[1] * factor) >> 8);
    d[2] = static_cast<u8>(static_cast<u16>(d[2] * factor) >> 8);
    // Alpha is written back unchanged so that every lane of the vector is stored alike.
    d[3] = static_cast<u8>(static_cast<u16>(d[3] * 256) >> 8);
  }
}

void mean4_pixels(u8* __restrict d, const u8* __restrict r0, const u8* __restrict r1,
                  const u32* __restrict first, const u32* __restrict middle, std::size_t pixels) {
  // ⌊(a + b + c + e) / 4⌋ per byte = the sum of the bytes' upper six bits divided by 4, plus
  // the carry of their lower two bits; neither sum overflows a byte.
  constexpr u32 upper = 0x3F3F3F3Fu;
  constexpr u32 lower = 0x03030303u;
  for (std::size_t x = 0; x < pixels; ++x) {
    const u32 a = load_pixel(r0, first[x]);
    const u32 b = load_pixel(r0, middle[x]);
    const u32 c = load_pixel(r1, first[x]);
    const u32 e = load_pixel(r1, middle[x]);
    const u32 high = ((a >> 2) & upper) + ((b >> 2) & upper) + ((c >> 2) & upper) + ((e >> 2) & upper);
    const u32 low = (a & lower) + (b & lower) + (c & lower) + (e & lower);
    store_pixel(d, x, high + ((low >> 2) & lower));
  }
}

void bilinear_pixels(u8* __restrict d, const u8* __restrict top_left, const u8* __restrict top_right,
                     const u8* __restrict bottom_left, const u8* __restrict bottom_right,
                     const float* __restrict tx, float ty, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const u32 p00 = load_pixel(top_left, i);
    const u32 p10 = load_pixel(top_right, i);
    const u32 p01 = load_pixel(bottom_left, i);
    const u32 p11 = load_pixel(bottom_right, i);
    auto value = [](u32 pixel, int c) { return static_cast<float>(static_cast<i32>(channel(pixel, c))); };
    const float w00 = (1.0f - tx[i]) * (1.0f - ty) * value(p00, 3);
    const float w10 = tx[i] * (1.0f - ty) * value(p10, 3);
    const float w01 = (1.0f - tx[i]) * ty * value(p01, 3);
    const float w11 = tx[i] * ty * value(p11, 3);
    const float total = w00 + w10 + w01 + w11;
    const u32 visible = total > 0.0f ? ~0u : 0u;
    // Dividing a pixel of no weight by 1 instead of 0 keeps NaN out of the integer conversion;
    // its result is thrown away. (Selected through an integer, which GCC vectorises.)
    const float divisor = total + static_cast<float>(static_cast<i32>(~visible & 1));
    auto mean = [&](int c) {
      const float sum = w00 * value(p00, c) + w10 * value(p10, c) + w01 * value(p01, c) + w11 * value(p11, c);
      return u32{rounded_byte(sum / divisor)};
    };
    const u32 mixed = mean(0) | mean(1) << 8 | mean(2) << 16 | u32{rounded_byte(total)} << 24;
    store_pixel(d, i, mixed & visible);
  }
}

}  // namespace
}  // namespace zelvan::picture::kernels
