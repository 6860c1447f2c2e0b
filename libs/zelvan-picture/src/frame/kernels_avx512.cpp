// The row kernels for AVX-512 (foundation, bytes and words) and FMA: the loops compiled for them
// and the blends in their lanes; this file alone is compiled for them, and its rows run only
// where the processor has them (kernels.cpp).
#include "frame/blend_lanes.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

// GCC 12's AVX-512 intrinsics read a deliberately undefined vector for their unused operand.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace zelvan::picture::kernels {
namespace {

struct Lanes512 : lanes::Lanes<64> {
  static V mulhi_words(V a, V b) { return _mm512_mulhi_epu16(a, b); }
  static V shuffle_in_lanes(V v, V pattern) { return _mm512_shuffle_epi8(v, pattern); }
  // Each dword's low half from a, its high half from b.
  static V high_words_from(V a, V b) { return _mm512_mask_blend_epi16(0xAAAAAAAA, a, b); }
  static V pack_dwords(V a, V b) { return _mm512_packus_epi32(a, b); }
  static V pack_words(V a, V b) { return _mm512_packus_epi16(a, b); }
  // Per dword: from `zero` where `test` is 0, else from `other`.
  static V where_zero(V test, V zero, V other) {
    return _mm512_mask_blend_epi32(_mm512_cmpeq_epi32_mask(test, _mm512_setzero_si512()), other, zero);
  }
  static bool none_of(V v, V bits) { return _mm512_test_epi32_mask(v, bits) == 0; }
  static bool all_of(V v, V bits) { return _mm512_cmpneq_epi32_mask(_mm512_and_si512(v, bits), bits) == 0; }
  static F to_floats(V v) { return _mm512_cvtepi32_ps(v); }
  static F multiply_add(F a, F b, F c) { return _mm512_fmadd_ps(a, b, c); }
  static V truncate(F f) { return _mm512_cvttps_epi32(f); }
};

}  // namespace

constinit const RowKernels avx512_rows = lanes::rows_of<Lanes512>;

}  // namespace zelvan::picture::kernels
#endif
