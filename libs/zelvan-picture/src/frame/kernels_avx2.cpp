// The row kernels for AVX2 and FMA: the loops compiled for them and the blends in their lanes;
// this file alone is compiled for them, and its rows run only where the processor has them
// (kernels.cpp).
#include "frame/blend_lanes.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace zelvan::picture::kernels {
namespace {

struct Lanes256 : lanes::Lanes<32> {
  static V mulhi_words(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  static V shuffle_in_lanes(V v, V pattern) { return _mm256_shuffle_epi8(v, pattern); }
  // Each dword's low half from a, its high half from b.
  static V high_words_from(V a, V b) { return _mm256_blend_epi16(a, b, 0xAA); }
  static V pack_dwords(V a, V b) { return _mm256_packus_epi32(a, b); }
  static V pack_words(V a, V b) { return _mm256_packus_epi16(a, b); }
  // Per dword: from `zero` where `test` is 0, else from `other`.
  static V where_zero(V test, V zero, V other) {
    return _mm256_blendv_epi8(other, zero, _mm256_cmpeq_epi32(test, _mm256_setzero_si256()));
  }
  static bool none_of(V v, V bits) { return _mm256_testz_si256(v, bits); }
  static bool all_of(V v, V bits) { return _mm256_testc_si256(v, bits); }
  static F to_floats(V v) { return _mm256_cvtepi32_ps(v); }
  static F multiply_add(F a, F b, F c) { return _mm256_fmadd_ps(a, b, c); }
  static V truncate(F f) { return _mm256_cvttps_epi32(f); }
};

}  // namespace

constinit const RowKernels avx2_rows = lanes::rows_of<Lanes256>;

}  // namespace zelvan::picture::kernels
#endif
