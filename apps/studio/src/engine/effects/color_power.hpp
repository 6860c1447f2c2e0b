#pragma once
// c^exponent for the colour correction's gamma, without a library call per value: by straight
// lines between points spaced evenly in the float's bits (`PowerTable`), and by binades
// (`BinadePower`) for the vector grade. Both are built once per exponent and kept per thread.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zelvan::studio::color_kernels {

using u32 = std::uint32_t;
using i32 = std::int32_t;

// c^exponent for c in [0, 1] as straight lines between points spaced evenly in the float's
// bits: the bin of a value is its exponent and its leading mantissa bits, so the bins are
// narrow near 0, where the power is steep, and each covers the same fraction of its value.
// A value's line is found by shifting its bits, with no logarithm, and the lines are built
// per exponent (`power_table`) for an error far below half a byte.
struct PowerTable {
  int shift;                 // bits dropped from a value's bits to give its bin
  i32 first;                 // the shifted bits of the first bin; lower values share the first bin
  i32 last;                  // the bin of 1.0
  std::vector<float> lines;  // per bin: offset, slope
};

[[gnu::always_inline]] inline i32 power_bin(float c, const PowerTable& table) {
  i32 bin = (std::bit_cast<i32>(c) >> table.shift) - table.first;
  bin = bin < table.last ? bin : table.last;
  return bin > 0 ? bin : 0;
}

[[gnu::always_inline]] inline float power_by_table(float c, const PowerTable& table) {
  const float* line = table.lines.data() + 2 * power_bin(c, table);
  return line[0] + line[1] * c;
}

// c^exponent for c in [0, 1] as c = m · 2^−j, m in [1, 2): a factor per binade j, 2^(−j · exponent),
// times one polynomial of m for m^exponent. All of it in vector registers, with no table to
// read per value, for the exponents where 31 binades reach below a sixteenth of a byte and the
// polynomial errs by at most a hundredth of a byte (`binade_power`: gammas from 0.25 to 2.5).
// The factor is the product of one for j mod 4 and one for j / 4, each picked from a single
// register by the float's exponent E = 127 − j: two picks instead of a choice among four
// registers of eight.
struct BinadePower {
  static constexpr int degree = 4;
  // 2^(−b · exponent) times the scale of the result for E mod 4 (b = j mod 4 = 3 − E mod 4),
  // twice, and 2^(−4a · exponent) for (E / 4) mod 8 (a = j / 4 = 7 − (E / 4) mod 8, j below 32).
  alignas(32) float low_factors[8];
  alignas(32) float high_factors[8];
  float coefficients[degree + 1];  // of m^0, m^1, …
};

#if defined(__x86_64__)
// The lines (offset and slope, one 64-bit element each) of two bins, given as the two halves
// of a 64-bit element.
[[gnu::always_inline]] inline __m128d two_lines(const double* lines, std::uint64_t bins) {
  return _mm_loadh_pd(_mm_load_sd(lines + std::uint32_t(bins)), lines + (bins >> 32));
}

// `power_by_table` for eight values. The lines are fetched by scalar loads in pairs, their bins
// taken out of the vector two at a time, which on current processors beats a gather, and storing
// the bins to read them back: the values' bins are ordered 0, 1, 4, 5 | 2, 3, 6, 7 for the two
// vectors of lines, which the in-lane shuffles that split offsets from slopes put back in order.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 power_lanes(__m256 v,
                                                                                 const PowerTable& table) {
  __m256i bin = _mm256_sub_epi32(_mm256_srl_epi32(_mm256_castps_si256(v), _mm_cvtsi32_si128(table.shift)),
                                 _mm256_set1_epi32(table.first));
  bin = _mm256_max_epi32(_mm256_min_epi32(bin, _mm256_set1_epi32(table.last)), _mm256_setzero_si256());
  const auto* lines = reinterpret_cast<const double*>(table.lines.data());
  const __m128i first_bins = _mm256_castsi256_si128(bin), last_bins = _mm256_extracti128_si256(bin, 1);
  const __m128d lines01 = two_lines(lines, std::uint64_t(_mm_cvtsi128_si64(first_bins)));
  const __m128d lines23 = two_lines(lines, std::uint64_t(_mm_extract_epi64(first_bins, 1)));
  const __m128d lines45 = two_lines(lines, std::uint64_t(_mm_cvtsi128_si64(last_bins)));
  const __m128d lines67 = two_lines(lines, std::uint64_t(_mm_extract_epi64(last_bins, 1)));
  const __m256 low = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(lines01), lines45, 1));
  const __m256 high = _mm256_castpd_ps(_mm256_insertf128_pd(_mm256_castpd128_pd256(lines23), lines67, 1));
  const __m256 offset = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
  const __m256 slope = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  return _mm256_add_ps(offset, _mm256_mul_ps(slope, v));
}
#endif

using PowerPlane = void (*)(float*, std::size_t, const PowerTable&);

// `power_by_table` on n values in place, in the widest vectors this processor runs.
PowerPlane power_plane_for_this_processor();

// The lines of c^exponent · scale + bias, and the binades of c^exponent · scale + 0.5 where the
// exponent has that form (else none); the last few asked for on this thread are kept, as a show
// keeps its gammas from tick to tick.
const PowerTable& cached_power_table(float exponent, float scale, float bias);
const BinadePower* cached_binade_power(float exponent, float scale);

}  // namespace zelvan::studio::color_kernels
