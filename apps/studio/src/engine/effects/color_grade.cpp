#include "engine/effects/color_grade.hpp"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/effects/color_planes.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

[[gnu::always_inline]] inline u32 grade_pixel(u32 p, const Grade& grade) {
  const float c[3] = {float(i32(p & 0xFF)), float(i32((p >> 8) & 0xFF)), float(i32((p >> 16) & 0xFF))};
  const float common = (c[0] * grade.luma[0] + c[1] * grade.luma[1] + c[2] * grade.luma[2]) * grade.luma_weight + grade.offset;
  u32 out = p & 0xFF000000u;
  for (int k = 0; k < 3; ++k)
    out |= u32(i32(power_by_table(unit(c[k] * grade.own[k] + common), *grade.power))) << (8 * k);
  return out;
}

void grade_row(const std::uint8_t* from, std::uint8_t* row, std::size_t width, const Grade& grade) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 out = grade_pixel(load_pixel(from + i * 4), grade);
    std::memcpy(row + i * 4, &out, 4);
  }
}

// `grade_pixel` by binades (`BinadePower`), one pixel at a time: the vector form's operations in
// its order (`grade_lanes` with `BinadePowerLanes`), fused where it fuses them, so that every
// width gives the same bytes.
u32 grade_pixel_by_binades(u32 p, const Grade& grade, const BinadePower& power) {
  constexpr float lowest = 0x1p-31f;  // as BinadePowerLanes raises values
  const float c[3] = {float(i32(p & 0xFF)), float(i32((p >> 8) & 0xFF)), float(i32((p >> 16) & 0xFF))};
  float common = grade.offset;
  for (int k = 0; k < 3; ++k) common = std::fma(c[k], grade.luma[k] * grade.luma_weight, common);
  u32 out = p & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    float v = std::fma(c[k], grade.own[k], common);
    v = v > lowest ? v : lowest;  // NaN goes to the lowest
    v = v < 1.0f ? v : 1.0f;
    const auto bits = std::bit_cast<u32>(v);
    const float mantissa = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    const float factor = power.low_factors[(bits >> 23) & 3] * power.high_factors[(bits >> 25) & 7];
    float polynomial = power.coefficients[BinadePower::degree];
    for (int d = BinadePower::degree - 1; d >= 0; --d) polynomial = std::fma(polynomial, mantissa, power.coefficients[d]);
    out |= u32(i32(std::fma(factor, polynomial, 0.5f))) << (8 * k);
  }
  return out;
}

void grade_row_by_binades(const std::uint8_t* from, std::uint8_t* row, std::size_t width, const Grade& grade) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 out = grade_pixel_by_binades(load_pixel(from + i * 4), grade, *grade.binades);
    std::memcpy(row + i * 4, &out, 4);
  }
}

#if defined(__x86_64__)
// The power of `grade_pixel` on eight values: by the lines, as it is.
struct LinePowerLanes {
  static constexpr float lowest = 0.0f;  // of the values it is given
  static constexpr bool fused = false;
  const PowerTable& table;
  [[gnu::always_inline]] __attribute__((target("avx2"))) __m256 operator()(__m256 v) const {
    return power_lanes(v, table);
  }
};

// By binades (`BinadePower`): the binade's two factors each picked from one register, the
// polynomial by Horner's rule with fused multiply-adds. Values are raised to 2^−31 at least, so
// that every binade is below 32 with no clamp; the power of that least value is below a
// sixteenth of a byte, as the power of anything below it.
struct BinadePowerLanes {
  static constexpr float lowest = 0x1p-31f;
  static constexpr bool fused = true;
  __m256 low_factors;
  __m256 high_factors;
  __m256 coefficients[BinadePower::degree + 1];
  __attribute__((target("avx2,fma"))) explicit BinadePowerLanes(const BinadePower& power) {
    low_factors = _mm256_load_ps(power.low_factors);
    high_factors = _mm256_load_ps(power.high_factors);
    for (int k = 0; k <= BinadePower::degree; ++k) coefficients[k] = _mm256_set1_ps(power.coefficients[k]);
  }
  [[gnu::always_inline]] __attribute__((target("avx2,fma"))) __m256 operator()(__m256 v) const {
    const __m256i bits = _mm256_castps_si256(v);
    const __m256 mantissa = _mm256_castsi256_ps(_mm256_or_si256(
        _mm256_and_si256(bits, _mm256_set1_epi32(0x007FFFFF)), _mm256_set1_epi32(0x3F800000)));
    // The picks read the exponent's two low bits, and the three above them.
    const __m256 factor = _mm256_mul_ps(_mm256_permutevar_ps(low_factors, _mm256_srli_epi32(bits, 23)),
                                        _mm256_permutevar8x32_ps(high_factors, _mm256_srli_epi32(bits, 25)));
    __m256 p = coefficients[BinadePower::degree];
    for (int k = BinadePower::degree - 1; k >= 0; --k) p = _mm256_fmadd_ps(p, mantissa, coefficients[k]);
    return _mm256_fmadd_ps(factor, p, _mm256_set1_ps(0.5f));
  }
};

// `grade_pixel` on eight pixels. Next to the lines, which finish rows by `grade_pixel`, the steps
// before the power are its operations in its order, contracting nothing (-ffp-contract=off);
// next to the binades they are fused, as `grade_pixel_by_binades` fuses them.
template <typename PowerLanes>
[[gnu::always_inline]] __attribute__((target("avx2,fma"))) inline __m256i grade_lanes(
    __m256i p, const Grade& grade, const PowerLanes& power) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  const __m256 lowest = _mm256_set1_ps(PowerLanes::lowest), one = _mm256_set1_ps(1.0f);
  __m256 c[3];
  for (int k = 0; k < 3; ++k) c[k] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, 8 * k), byte));
  __m256 common;
  if constexpr (PowerLanes::fused) {
    common = _mm256_set1_ps(grade.offset);
    for (int k = 0; k < 3; ++k)
      common = _mm256_fmadd_ps(c[k], _mm256_set1_ps(grade.luma[k] * grade.luma_weight), common);
  } else {
    common = _mm256_add_ps(_mm256_mul_ps(c[0], _mm256_set1_ps(grade.luma[0])),
                           _mm256_mul_ps(c[1], _mm256_set1_ps(grade.luma[1])));
    common = _mm256_add_ps(common, _mm256_mul_ps(c[2], _mm256_set1_ps(grade.luma[2])));
    common =
        _mm256_add_ps(_mm256_mul_ps(common, _mm256_set1_ps(grade.luma_weight)), _mm256_set1_ps(grade.offset));
  }
  __m256i out = _mm256_andnot_si256(_mm256_set1_epi32(0x00FFFFFF), p);
  for (int k = 0; k < 3; ++k) {
    const __m256 own = _mm256_set1_ps(grade.own[k]);
    __m256 v = PowerLanes::fused ? _mm256_fmadd_ps(c[k], own, common)
                                 : _mm256_add_ps(_mm256_mul_ps(c[k], own), common);
    v = _mm256_min_ps(_mm256_max_ps(v, lowest), one);  // NaN goes to the lowest, as in `unit`
    const __m256i value = _mm256_cvttps_epi32(power(v));
    out = _mm256_or_si256(out, _mm256_slli_epi32(value, 8 * k));
  }
  return out;
}

__attribute__((target("avx2,fma"))) void grade_row_avx2(const std::uint8_t* from, std::uint8_t* row,
                                                        std::size_t width, const Grade& grade) {
  const LinePowerLanes power{*grade.power};
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i * 4), grade_lanes(p, grade, power));
  }
  grade_row(from + i * 4, row + i * 4, width - i, grade);
}

// The last one to seven pixels go through a copy, as eight: cheaper than the scalar form, whose
// fused multiply-adds are calls where the file is built without FMA.
__attribute__((target("avx2,fma"))) void grade_row_binades(const std::uint8_t* from, std::uint8_t* row,
                                                           std::size_t width, const Grade& grade) {
  const BinadePowerLanes power(*grade.binades);
  const Grade local = grade;  // which the rows' stores cannot change, so its factors stay in registers
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i * 4), grade_lanes(p, local, power));
  }
  if (i == width) return;
  alignas(32) std::uint8_t tail[32] = {};
  std::memcpy(tail, from + i * 4, (width - i) * 4);
  _mm256_store_si256(reinterpret_cast<__m256i*>(tail),
                     grade_lanes(_mm256_load_si256(reinterpret_cast<const __m256i*>(tail)), local, power));
  std::memcpy(row + i * 4, tail, (width - i) * 4);
}
#endif

}  // namespace

GradeRow grade_row_for(const Grade& grade) {
#if defined(__x86_64__)
  if (takes_avx2_fma()) return grade.binades ? grade_row_binades : grade_row_avx2;
#endif
  return grade.binades ? grade_row_by_binades : grade_row;
}

}  // namespace zelvan::studio::color_kernels
