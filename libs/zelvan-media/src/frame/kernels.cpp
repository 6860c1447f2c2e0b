#include "frame/kernels.hpp"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "zelvan/base/pixel_kernel.hpp"

// How the loops are kept vectorisable: no branch and no table lookup in a loop body, and every
// intermediate narrowed to the width its values need (every product and sum stays below
// 65 536). Source and destination never overlap: the callers own the destination exclusively.

// Each kernel is also built for AVX2 (pixel_kernel.hpp), or for the blends written for it with
// intrinsics; all versions give the same bytes, since the arithmetic is exact.

namespace zelvan::media::kernels {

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
inline void blend_pixels(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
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
inline void over_pixels(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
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

#if defined(__x86_64__)
// "Over" and the draw rule with AVX2 and FMA intrinsics, chosen at run time. The vectoriser does
// not find this form: a pixel's colour in two pairs of 16-bit lanes, eight pixels tested at once
// for the runs that need no arithmetic, and for "over" one reciprocal per pixel.
#define ZELVAN_AVX2 [[gnu::target("avx2,fma"), gnu::always_inline]] inline

ZELVAN_AVX2 __m256i load_lanes(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
ZELVAN_AVX2 void store_lanes(u8* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// ⌊x / 255⌋ in every 16-bit lane: x × 0x8081 >> 23 is exact for every 16-bit x.
ZELVAN_AVX2 __m256i div255_lanes(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// A pixel's alpha byte into both 16-bit halves of its word.
ZELVAN_AVX2 __m256i alpha_pairs(__m256i pixels) {
  const __m256i pick = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                        3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  return _mm256_shuffle_epi8(pixels, pick);
}

// l of eight pixels in both halves of each word.
template <bool FullOpacity>
ZELVAN_AVX2 __m256i coverage_pairs(__m256i src, __m256i opacity) {
  const __m256i alpha = alpha_pairs(src);
  return FullOpacity ? alpha : div255_lanes(_mm256_mullo_epi16(alpha, opacity));
}

// l × s + m × d in 16-bit lanes (each below 65 536): R and B of a pixel in its word's two
// halves, then G beside a discarded sum for alpha.
struct Numerators {
  __m256i rb;
  __m256i ga;
};
ZELVAN_AVX2 Numerators numerators(__m256i src, __m256i dst, __m256i l, __m256i m) {
  const __m256i low_bytes = _mm256_set1_epi32(0x00FF00FF);
  return {_mm256_add_epi16(_mm256_mullo_epi16(l, _mm256_and_si256(src, low_bytes)),
                           _mm256_mullo_epi16(m, _mm256_and_si256(dst, low_bytes))),
          _mm256_add_epi16(_mm256_mullo_epi16(l, _mm256_srli_epi16(src, 8)),
                           _mm256_mullo_epi16(m, _mm256_srli_epi16(dst, 8)))};
}

// l, m, o and 1/o of eight pixels, the parts of "over" that depend on alpha only.
struct Weights {
  __m256i l;  // in both halves of each word
  __m256i m;  // in both halves of each word
  __m256i o;  // in each word
  __m256 reciprocal;
};
ZELVAN_AVX2 Weights weights(__m256i dst, __m256i l) {
  const __m256i m = div255_lanes(_mm256_mullo_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), l), alpha_pairs(dst)));
  const __m256i o = _mm256_srli_epi32(_mm256_add_epi16(l, m), 16);
  // (1 + 2⁻¹⁸) / o: the slight excess lifts whole quotients above their rounding error and stays
  // below the 1/255 that separates any other quotient n / o (n ≤ 255 × o) from the next
  // integer (checked for every o and n), so truncating n × this is exact. o = 0 gives infinity;
  // such pixels (l = 0) are kept as they were.
  return {l, m, o, _mm256_div_ps(_mm256_set1_ps(1.0f + 1.0f / 262144.0f), _mm256_cvtepi32_ps(o))};
}

// n × r truncated, for each n below 2^16 given as the float 2^23 + n (its bits are 0x4B000000 | n),
// `below` = −2^23 × r: (2^23 + n) × r − 2^23 × r in one fused step is n × r rounded once, as a
// conversion and a multiplication would give it, with no conversion.
ZELVAN_AVX2 __m256i quotient_lanes(__m256i biased, __m256 reciprocal, __m256 below) {
  return _mm256_cvttps_epi32(_mm256_fmadd_ps(_mm256_castsi256_ps(biased), reciprocal, below));
}

// The "over" rule on eight pixels.
ZELVAN_AVX2 __m256i over_lanes(__m256i src, __m256i dst, const Weights& w) {
  const Numerators n = numerators(src, dst, w.l, w.m);
  const __m256i two_to_23 = _mm256_set1_epi32(0x4B000000);  // as a float's bits
  const __m256 below = _mm256_mul_ps(w.reciprocal, _mm256_set1_ps(-8388608.0f));
  const __m256i r = quotient_lanes(_mm256_blend_epi16(n.rb, two_to_23, 0xAA), w.reciprocal, below);
  const __m256i g = quotient_lanes(_mm256_blend_epi16(n.ga, two_to_23, 0xAA), w.reciprocal, below);
  const __m256i b =
      quotient_lanes(_mm256_or_si256(_mm256_srli_epi32(n.rb, 16), two_to_23), w.reciprocal, below);
  // Bytes r0–r3 g0–g3 b0–b3 o0–o3 in each 128-bit half, then back to four pixels.
  const __m256i planes = _mm256_packus_epi16(_mm256_packus_epi32(r, g), _mm256_packus_epi32(b, w.o));
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                              0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m256i keep = _mm256_cmpeq_epi32(w.l, _mm256_setzero_si256());
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(planes, interleave), dst, keep);
}

// The draw rule on eight pixels with k in both halves of each word: the numerators of "over"
// with A(s) taken as 255, divided by 255.
ZELVAN_AVX2 __m256i blend_lanes(__m256i src, __m256i dst, __m256i k) {
  const __m256i opaque = _mm256_or_si256(src, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  const Numerators n = numerators(opaque, dst, k, _mm256_sub_epi16(_mm256_set1_epi16(255), k));
  return _mm256_or_si256(div255_lanes(n.rb), _mm256_slli_epi32(div255_lanes(n.ga), 8));
}

// Runs of wholly transparent, and at full opacity wholly opaque, source pixels: the rule leaves
// or copies them. True when this did so for the eight pixels at `to`.
template <bool FullOpacity>
ZELVAN_AVX2 bool left_or_copied(u8* to, __m256i src) {
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  if (_mm256_testz_si256(src, alpha_bytes)) return true;
  if (!FullOpacity || !_mm256_testc_si256(src, alpha_bytes)) return false;
  store_lanes(to, src);
  return true;
}

// The draw rule on the eight pixels at `to` from the eight in `src`.
template <bool FullOpacity>
ZELVAN_AVX2 void draw_group(u8* to, __m256i src, __m256i opacity) {
  store_lanes(to, blend_lanes(src, load_lanes(to), coverage_pairs<FullOpacity>(src, opacity)));
}

// The "over" rule on the eight pixels at `to` from the eight in `src`, mixed whatever their alpha.
template <bool FullOpacity>
ZELVAN_AVX2 void mix_group(u8* to, __m256i src, __m256i opacity) {
  const __m256i dst = load_lanes(to);
  const __m256i l = coverage_pairs<FullOpacity>(src, opacity);
  if (_mm256_testc_si256(dst, _mm256_set1_epi32(static_cast<int>(0xFF000000u)))) {
    // Over an opaque destination m = 255 − l and o = 255: "over" is the draw rule, without a
    // division by a per-pixel alpha.
    store_lanes(to, blend_lanes(src, dst, l));
    return;
  }
  store_lanes(to, over_lanes(src, dst, weights(dst, l)));
}

// The "over" rule on the eight pixels at `to` from the eight at `from`.
template <bool FullOpacity>
ZELVAN_AVX2 void over_group(u8* to, const u8* from, __m256i opacity) {
  const __m256i src = load_lanes(from);
  if (!left_or_copied<FullOpacity>(to, src)) mix_group<FullOpacity>(to, src, opacity);
}

constexpr std::size_t block_groups = 8;
constexpr std::size_t block_pixels = 8 * block_groups;

// The 64 pixels at `to` from those at `from` by a shortcut, if one holds: left where the source
// is wholly transparent, copied where it is wholly opaque at full opacity, and drawn by the draw
// rule over a wholly opaque destination. False if none holds.
template <bool FullOpacity>
ZELVAN_AVX2 bool by_shortcut(u8* to, const u8* from, __m256i opacity) {
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  __m256i any = _mm256_setzero_si256();
  __m256i all = _mm256_cmpeq_epi32(any, any);
  for (std::size_t k = 0; k < block_groups; ++k) {
    const __m256i src = load_lanes(from + 32 * k);
    any = _mm256_or_si256(any, src);
    all = _mm256_and_si256(all, src);
  }
  if (_mm256_testz_si256(any, alpha_bytes)) return true;
  if (FullOpacity && _mm256_testc_si256(all, alpha_bytes)) {
    std::memcpy(to, from, block_pixels * 4);
    return true;
  }
  __m256i opaque = _mm256_cmpeq_epi32(any, any);
  for (std::size_t k = 0; k < block_groups; ++k) opaque = _mm256_and_si256(opaque, load_lanes(to + 32 * k));
  if (!_mm256_testc_si256(opaque, alpha_bytes)) return false;
  for (std::size_t k = 0; k < block_groups; ++k)
    draw_group<FullOpacity>(to + 32 * k, load_lanes(from + 32 * k), opacity);
  return true;
}

template <bool FullOpacity>
[[gnu::target("avx2,fma")]] void over_avx2(u8* __restrict d, const u8* __restrict s, std::size_t pixels,
                                           u32 a) {
  const __m256i opacity = _mm256_set1_epi16(static_cast<short>(a));
  std::size_t p = 0;
  // Blocks of 64 pixels, then each group of eight in the blocks that need mixing. Within such a
  // block the groups are mixed without testing each for a shortcut: the rule gives the same
  // bytes for those, and where alpha varies from pixel to pixel the tests cost more than they
  // save. For the same reason, once four blocks in a row have needed mixing the blocks after
  // them are not tested for a shortcut, but for every eighth, until one is found again. Every
  // group's weights are taken first, then every group's colours, so that the block's divisions
  // are under way together instead of each holding up its own group's work (about a tenth
  // faster).
  std::size_t mixed = 0;  // blocks in a row that needed mixing
  for (; p + block_pixels <= pixels; p += block_pixels) {
    if ((mixed < 4 || mixed % 8 == 0) && by_shortcut<FullOpacity>(d + p * 4, s + p * 4, opacity)) {
      mixed = 0;
      continue;
    }
    ++mixed;
    __m256i src[block_groups], dst[block_groups];
    Weights w[block_groups];
    for (std::size_t k = 0; k < block_groups; ++k) {
      src[k] = load_lanes(s + (p + 8 * k) * 4);
      dst[k] = load_lanes(d + (p + 8 * k) * 4);
      w[k] = weights(dst[k], coverage_pairs<FullOpacity>(src[k], opacity));
    }
    for (std::size_t k = 0; k < block_groups; ++k)
      store_lanes(d + (p + 8 * k) * 4, over_lanes(src[k], dst[k], w[k]));
  }
  for (; p + 8 <= pixels; p += 8) over_group<FullOpacity>(d + p * 4, s + p * 4, opacity);
  over_pixels<FullOpacity>(d + p * 4, s + p * 4, pixels - p, a);
}

template <bool FullOpacity>
[[gnu::target("avx2,fma")]] void blend_avx2(u8* __restrict d, const u8* __restrict s, std::size_t pixels,
                                            u32 a) {
  const __m256i opacity = _mm256_set1_epi16(static_cast<short>(a));
  std::size_t p = 0;
  for (; p + 8 <= pixels; p += 8) {
    const __m256i src = load_lanes(s + p * 4);
    if (!left_or_copied<FullOpacity>(d + p * 4, src)) draw_group<FullOpacity>(d + p * 4, src, opacity);
  }
  blend_pixels<FullOpacity>(d + p * 4, s + p * 4, pixels - p, a);
}
#undef ZELVAN_AVX2
#endif

// Runs `mix` over a row in blocks of sixteen pixels. Pictures with alpha are mostly wholly
// transparent or wholly opaque, so a block whose source alpha is 0 throughout is skipped, and
// one that is 255 throughout at full opacity is copied: both rules give exactly that.
// Everything else, and the tail, is mixed.
template <typename Mix>
inline void by_blocks(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a, Mix mix) {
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
    mix(d + p * 4, s + p * 4, block, a);
  }
  mix(d + p * 4, s + p * 4, pixels - p, a);
}

}  // namespace

ZELVAN_PIXEL_KERNEL
void dissolve_row(u8* __restrict d, const u8* __restrict o, std::size_t bytes, std::uint32_t a) {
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

ZELVAN_PIXEL_KERNEL
void darken_row(u8* __restrict d, std::size_t pixels, std::uint32_t f) {
  const auto factor = static_cast<u16>(f);
  for (std::size_t p = 0; p < pixels; ++p, d += 4) {
    d[0] = static_cast<u8>(static_cast<u16>(d[0] * factor) >> 8);
    d[1] = static_cast<u8>(static_cast<u16>(d[1] * factor) >> 8);
    d[2] = static_cast<u8>(static_cast<u16>(d[2] * factor) >> 8);
    // Alpha is written back unchanged so that every lane of the vector is stored alike.
    d[3] = static_cast<u8>(static_cast<u16>(d[3] * 256) >> 8);
  }
}

// The two blends, each at full (a = 255) and at partial opacity: the vectorised loops and the
// AVX2 versions.
enum Rule : std::size_t { draw_rule, over_rule };
using RowKernel = void (*)(u8*, const u8*, std::size_t, u32);
template <bool FullOpacity>
constexpr RowKernel loops[] = {blend_pixels<FullOpacity>, over_pixels<FullOpacity>};
#if defined(__x86_64__)
template <bool FullOpacity>
constexpr RowKernel avx2_kernels[] = {blend_avx2<FullOpacity>, over_avx2<FullOpacity>};
#endif

template <Rule R, bool FullOpacity>
void run_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
#if defined(__x86_64__)
  if (takes_avx2_fma()) return avx2_kernels<FullOpacity>[R](d, s, pixels, a);
#endif
  by_blocks(d, s, pixels, a, loops<FullOpacity>[R]);
}
template <Rule R>
void run_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  if (a == 255)
    run_row<R, true>(d, s, pixels, a);
  else
    run_row<R, false>(d, s, pixels, a);
}

void blend_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, std::uint32_t a) {
  run_row<draw_rule>(d, s, pixels, a);
}

void over_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, std::uint32_t a) {
  run_row<over_rule>(d, s, pixels, a);
}

void gather_row(u8* __restrict d, const u8* __restrict s, const std::uint32_t* __restrict pick,
                std::size_t pixels) {
  for (std::size_t x = 0; x < pixels; ++x) store_pixel(d, x, load_pixel(s, pick[x]));
}

ZELVAN_PIXEL_KERNEL
void mean4_row(u8* __restrict d, const u8* __restrict r0, const u8* __restrict r1,
               const std::uint32_t* __restrict first, const std::uint32_t* __restrict middle,
               std::size_t pixels) {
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

ZELVAN_PIXEL_KERNEL
void bilinear_row(u8* __restrict d, const u8* __restrict top_left, const u8* __restrict top_right,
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

}  // namespace zelvan::media::kernels
