#pragma once
// "Over" and the draw rule (kernels.hpp) written once for vectors of pixels, and built for each
// vector width in a file of its own compiled for that instruction set: kernels_avx2.cpp and
// kernels_avx512.cpp. The vectoriser does not find this form: a pixel's colour in two pairs of
// 16-bit lanes, a vector of pixels tested at once for the runs that need no arithmetic, and for
// "over" one reciprocal per pixel. Every width gives the bytes of the plain rule, since the
// arithmetic is exact.
//
// `L` is the width's set of operations: `L::pixels` pixels per vector `L::V`, 32-bit float lanes
// `L::F`, and the operations below, each one or two instructions: those that every width spells
// alike in `Lanes`, the rest in the width's own file. Pixels are 32-bit words, R in the low byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "frame/row_kernels.hpp"
#include "frame/row_loops.hpp"

namespace zelvan::picture::kernels {

namespace lanes {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// The operations that GCC's vector types spell alike at every width: vectors `V` of integers and
// `F` of floats, `Bytes` bytes long (the types of the width's intrinsics), viewed as 16- or 32-bit
// lanes as each operation needs.
namespace {
template <std::size_t Bytes>
struct Lanes {
  // Typedefs: GCC drops a vector size that depends on a template parameter from a using alias.
  typedef long long V __attribute__((vector_size(Bytes)));
  typedef float F __attribute__((vector_size(Bytes)));
  typedef std::uint16_t Words __attribute__((vector_size(Bytes)));
  typedef std::uint32_t Dwords __attribute__((vector_size(Bytes)));
  typedef signed char Chars __attribute__((vector_size(Bytes)));
  static constexpr std::size_t pixels = Bytes / 4;

  static V load(const u8* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(u8* p, V v) { std::memcpy(p, &v, sizeof v); }
  static V words(short w) { return V(Words{} + std::uint16_t(w)); }
  static V dwords(int w) { return V(Dwords{} + std::uint32_t(w)); }
  // The same 16 bytes in each 128-bit lane: the pattern of a shuffle within lanes, −1 for a zero.
  template <std::size_t... I>
  static V in_every_lane(const signed char (&pattern)[16], std::index_sequence<I...>) {
    return V(Chars{pattern[I % 16]...});
  }
  static V in_every_lane(const signed char (&pattern)[16]) {
    return in_every_lane(pattern, std::make_index_sequence<Bytes>{});
  }
  static V bit_and(V a, V b) { return a & b; }
  static V bit_or(V a, V b) { return a | b; }
  static V add_words(V a, V b) { return V(Words(a) + Words(b)); }
  static V sub_words(V a, V b) { return V(Words(a) - Words(b)); }
  static V mullo_words(V a, V b) { return V(Words(a) * Words(b)); }
  template <int N>
  static V shift_words_right(V v) {
    return V(Words(v) >> N);
  }
  template <int N>
  static V shift_dwords_right(V v) {
    return V(Dwords(v) >> N);
  }
  template <int N>
  static V shift_dwords_left(V v) {
    return V(Dwords(v) << N);
  }
  static F floats(float f) { return F{} + f; }
  static F as_floats(V v) { return F(v); }
  static F divide(F a, F b) { return a / b; }
  static F multiply(F a, F b) { return a * b; }
};
}  // namespace

// ⌊x / 255⌋ in every 16-bit lane: x × 0x8081 >> 23 is exact for every 16-bit x.
template <class L>
inline typename L::V div255(typename L::V x) {
  return L::template shift_words_right<7>(L::mulhi_words(x, L::words(static_cast<short>(0x8081))));
}

// A pixel's alpha byte into both 16-bit halves of its word.
template <class L>
inline typename L::V alpha_pairs(typename L::V pixels) {
  return L::shuffle_in_lanes(pixels,
                             L::in_every_lane({3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1}));
}

// l in both halves of each word: A(s) × a / 255, at full opacity A(s).
template <class L, bool FullOpacity>
inline typename L::V coverage(typename L::V src, typename L::V opacity) {
  const typename L::V alpha = alpha_pairs<L>(src);
  return FullOpacity ? alpha : div255<L>(L::mullo_words(alpha, opacity));
}

// l × s + m × d in 16-bit lanes (each below 65 536): R and B of a pixel in its word's two
// halves, then G beside a discarded sum for alpha.
template <class L>
struct Numerators {
  typename L::V rb;
  typename L::V ga;
};
template <class L>
inline Numerators<L> numerators(typename L::V src, typename L::V dst, typename L::V l, typename L::V m) {
  const typename L::V low_bytes = L::dwords(0x00FF00FF);
  return {L::add_words(L::mullo_words(l, L::bit_and(src, low_bytes)),
                       L::mullo_words(m, L::bit_and(dst, low_bytes))),
          L::add_words(L::mullo_words(l, L::template shift_words_right<8>(src)),
                       L::mullo_words(m, L::template shift_words_right<8>(dst)))};
}

// l, m, o and 1/o of a vector of pixels, the parts of "over" that depend on alpha only.
template <class L>
struct Weights {
  typename L::V l;  // in both halves of each word
  typename L::V m;  // in both halves of each word
  typename L::V o;  // in each word
  typename L::F reciprocal;
};
template <class L>
inline Weights<L> weights(typename L::V dst, typename L::V l) {
  const typename L::V m = div255<L>(L::mullo_words(L::sub_words(L::words(255), l), alpha_pairs<L>(dst)));
  const typename L::V o = L::template shift_dwords_right<16>(L::add_words(l, m));
  // (1 + 2⁻¹⁸) / o: the slight excess lifts whole quotients above their rounding error and stays
  // below the 1/255 that separates any other quotient n / o (n ≤ 255 × o) from the next
  // integer (checked for every o and n), so truncating n × this is exact. o = 0 gives infinity;
  // such pixels (l = 0) are kept as they were.
  return {l, m, o, L::divide(L::floats(1.0f + 1.0f / 262144.0f), L::to_floats(o))};
}

// n × r truncated, for each n below 2^16 given as the float 2^23 + n (its bits are 0x4B000000 | n),
// `below` = −2^23 × r: (2^23 + n) × r − 2^23 × r in one fused step is n × r rounded once, as a
// conversion and a multiplication would give it, with no conversion.
template <class L>
inline typename L::V quotients(typename L::V biased, typename L::F reciprocal, typename L::F below) {
  return L::truncate(L::multiply_add(L::as_floats(biased), reciprocal, below));
}

// The "over" rule on a vector of pixels.
template <class L>
inline typename L::V over(typename L::V src, typename L::V dst, const Weights<L>& w) {
  const Numerators<L> n = numerators<L>(src, dst, w.l, w.m);
  const typename L::V two_to_23 = L::dwords(0x4B000000);  // as a float's bits
  const typename L::F below = L::multiply(w.reciprocal, L::floats(-8388608.0f));
  const typename L::V r = quotients<L>(L::high_words_from(n.rb, two_to_23), w.reciprocal, below);
  const typename L::V g = quotients<L>(L::high_words_from(n.ga, two_to_23), w.reciprocal, below);
  const typename L::V b =
      quotients<L>(L::bit_or(L::template shift_dwords_right<16>(n.rb), two_to_23), w.reciprocal, below);
  // Bytes r0–r3 g0–g3 b0–b3 o0–o3 in each 128-bit lane, then back to four pixels.
  const typename L::V planes = L::pack_words(L::pack_dwords(r, g), L::pack_dwords(b, w.o));
  const typename L::V mixed =
      L::shuffle_in_lanes(planes, L::in_every_lane({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
  return L::where_zero(w.l, dst, mixed);
}

// The draw rule on a vector of pixels with k in both halves of each word: the numerators of
// "over" with A(s) taken as 255, divided by 255.
template <class L>
inline typename L::V draw(typename L::V src, typename L::V dst, typename L::V k) {
  const typename L::V opaque = L::bit_or(src, L::dwords(static_cast<int>(0xFF000000u)));
  const Numerators<L> n = numerators<L>(opaque, dst, k, L::sub_words(L::words(255), k));
  return L::bit_or(div255<L>(n.rb), L::template shift_dwords_left<8>(div255<L>(n.ga)));
}

// Whether no pixel of `v` has alpha, and whether every pixel's alpha is 255.
template <class L>
inline bool none_visible(typename L::V v) {
  return L::none_of(v, L::dwords(static_cast<int>(0xFF000000u)));
}
template <class L>
inline bool all_opaque(typename L::V v) {
  return L::all_of(v, L::dwords(static_cast<int>(0xFF000000u)));
}

// Runs of wholly transparent, and at full opacity wholly opaque, source pixels: the rule leaves
// or copies them. True when this did so for the vector of pixels at `to`.
template <class L, bool FullOpacity>
inline bool left_or_copied(u8* to, typename L::V src) {
  if (none_visible<L>(src)) return true;
  if (!FullOpacity || !all_opaque<L>(src)) return false;
  L::store(to, src);
  return true;
}

// The draw rule on the pixels at `to` from those in `src`.
template <class L, bool FullOpacity>
inline void draw_vector(u8* to, typename L::V src, typename L::V opacity) {
  L::store(to, draw<L>(src, L::load(to), coverage<L, FullOpacity>(src, opacity)));
}

// The "over" rule on the pixels at `to` from those in `src`, mixed whatever their alpha.
template <class L, bool FullOpacity>
inline void mix_vector(u8* to, typename L::V src, typename L::V opacity) {
  const typename L::V dst = L::load(to);
  const typename L::V l = coverage<L, FullOpacity>(src, opacity);
  if (all_opaque<L>(dst)) {
    // Over an opaque destination m = 255 − l and o = 255: "over" is the draw rule, without a
    // division by a per-pixel alpha.
    L::store(to, draw<L>(src, dst, l));
    return;
  }
  L::store(to, over<L>(src, dst, weights<L>(dst, l)));
}

constexpr std::size_t block_pixels = 64;

// The 64 pixels at `to` from those at `from` by a shortcut, if one holds: left where the source
// is wholly transparent, copied where it is wholly opaque at full opacity, and drawn by the draw
// rule over a wholly opaque destination. False if none holds.
template <class L, bool FullOpacity>
inline bool by_shortcut(u8* to, const u8* from, typename L::V opacity) {
  constexpr std::size_t vectors = block_pixels / L::pixels;
  typename L::V any = L::load(from);
  typename L::V all = any;
  for (std::size_t k = 1; k < vectors; ++k) {
    const typename L::V src = L::load(from + 4 * L::pixels * k);
    any = L::bit_or(any, src);
    all = L::bit_and(all, src);
  }
  if (none_visible<L>(any)) return true;
  if (FullOpacity && all_opaque<L>(all)) {
    std::memcpy(to, from, block_pixels * 4);
    return true;
  }
  typename L::V opaque = L::load(to);
  for (std::size_t k = 1; k < vectors; ++k) opaque = L::bit_and(opaque, L::load(to + 4 * L::pixels * k));
  if (!all_opaque<L>(opaque)) return false;
  for (std::size_t k = 0; k < vectors; ++k)
    draw_vector<L, FullOpacity>(to + 4 * L::pixels * k, L::load(from + 4 * L::pixels * k), opacity);
  return true;
}

template <class L, bool FullOpacity>
std::size_t over_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  constexpr std::size_t vectors = block_pixels / L::pixels;
  const typename L::V opacity = L::words(static_cast<short>(a));
  std::size_t p = 0;
  // Blocks of 64 pixels, then each vector of pixels in the blocks that need mixing. Within such
  // a block the vectors are mixed without testing each for a shortcut: the rule gives the same
  // bytes for those, and where alpha varies from pixel to pixel the tests cost more than they
  // save. For the same reason, once four blocks in a row have needed mixing the blocks after
  // them are not tested for a shortcut, but for every eighth, until one is found again. Every
  // vector's weights are taken first, then every vector's colours, so that the block's divisions
  // are under way together instead of each holding up its own vector's work (about a tenth
  // faster).
  std::size_t mixed = 0;  // blocks in a row that needed mixing
  for (; p + block_pixels <= pixels; p += block_pixels) {
    if ((mixed < 4 || mixed % 8 == 0) && by_shortcut<L, FullOpacity>(d + p * 4, s + p * 4, opacity)) {
      mixed = 0;
      continue;
    }
    ++mixed;
    typename L::V src[vectors], dst[vectors];
    Weights<L> w[vectors];
    for (std::size_t k = 0; k < vectors; ++k) {
      src[k] = L::load(s + (p + L::pixels * k) * 4);
      dst[k] = L::load(d + (p + L::pixels * k) * 4);
      w[k] = weights<L>(dst[k], coverage<L, FullOpacity>(src[k], opacity));
    }
    for (std::size_t k = 0; k < vectors; ++k)
      L::store(d + (p + L::pixels * k) * 4, over<L>(src[k], dst[k], w[k]));
  }
  for (; p + L::pixels <= pixels; p += L::pixels) {
    const typename L::V src = L::load(s + p * 4);
    if (!left_or_copied<L, FullOpacity>(d + p * 4, src)) mix_vector<L, FullOpacity>(d + p * 4, src, opacity);
  }
  return p;
}

template <class L, bool FullOpacity>
std::size_t draw_row(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  const typename L::V opacity = L::words(static_cast<short>(a));
  std::size_t p = 0;
  for (; p + L::pixels <= pixels; p += L::pixels) {
    const typename L::V src = L::load(s + p * 4);
    if (!left_or_copied<L, FullOpacity>(d + p * 4, src)) draw_vector<L, FullOpacity>(d + p * 4, src, opacity);
  }
  return p;
}

// A blend of a row: whole vectors in lanes, the last pixels by the plain loop.
template <std::size_t (*Vectors)(u8*, const u8*, std::size_t, u32), void (*Loop)(u8*, const u8*, std::size_t, u32)>
void vectors_then_loop(u8* __restrict d, const u8* __restrict s, std::size_t pixels, u32 a) {
  const std::size_t done = Vectors(d, s, pixels, a);
  Loop(d + done * 4, s + done * 4, pixels - done, a);
}

// The row kernels of one width: the plain loops, compiled for its instruction set, and the blends
// in its lanes.
template <class L>
constexpr RowKernels rows_of{dissolve_pixels,
                             darken_pixels,
                             {vectors_then_loop<draw_row<L, false>, blend_pixels<false>>,
                              vectors_then_loop<draw_row<L, true>, blend_pixels<true>>},
                             {vectors_then_loop<over_row<L, false>, over_pixels<false>>,
                              vectors_then_loop<over_row<L, true>, over_pixels<true>>},
                             mean4_pixels,
                             bilinear_pixels};

}  // namespace lanes
}  // namespace zelvan::picture::kernels
