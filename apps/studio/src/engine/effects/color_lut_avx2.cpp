// The LUT's blend for AVX2; this file alone is compiled for it, and its blends run only where the
// processor has it (color_lut.cpp).
#include "engine/effects/color_lut_lanes.hpp"

#if defined(__x86_64__)
#include <immintrin.h>

namespace zelvan::studio::color_kernels {
namespace {

struct Lanes256 : lanes::WordLanes<32> {
  static Words mulhrs(Words a, Words b) { return Words(_mm256_mulhrs_epi16(__m256i(a), __m256i(b))); }
  static Words add_saturated(Words a, Words b) { return Words(_mm256_adds_epi16(__m256i(a), __m256i(b))); }
  static Pixels saturated_bytes(Words v) {
    const __m256i bytes = _mm256_packus_epi16(__m256i(v), __m256i(v));
    return Pixels(_mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0))));
  }
};

}  // namespace

constinit const Blends avx2_blends{lanes::blend_cells<Lanes256, lanes::FetchDistances{}>,
                                   lanes::blend_cells<Lanes256, lanes::fetch_ahead>};

}  // namespace zelvan::studio::color_kernels
#endif
