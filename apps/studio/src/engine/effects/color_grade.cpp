#include "engine/effects/color_grade.hpp"

#include <cstring>

#include "engine/effects/color_planes.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

// The power on eight values by the lines (`PowerTable`), as `power_by_table` takes it.
struct LinePowerLanes {
  static constexpr float lowest = 0.0f;  // of the values it is given
  static constexpr bool fused = false;
  const PowerTable& table;
  [[gnu::always_inline]] void operator()(f32x8& v) const { power_lanes(v, table); }
};

// By binades (`BinadePower`): the binade's two factors each picked from one vector by the
// float's exponent, the polynomial by Horner's rule with fused multiply-adds. Values are raised
// to 2^−31 at least, so that every binade is below 32 with no clamp; the power of that least
// value is below a sixteenth of a byte, as the power of anything below it.
struct BinadePowerLanes {
  static constexpr float lowest = 0x1p-31f;
  static constexpr bool fused = true;
  f32x8 low_factors;
  f32x8 high_factors;
  float coefficients[BinadePower::degree + 1];
  explicit BinadePowerLanes(const BinadePower& power) {
    std::memcpy(&low_factors, power.low_factors, sizeof low_factors);
    std::memcpy(&high_factors, power.high_factors, sizeof high_factors);
    std::memcpy(coefficients, power.coefficients, sizeof coefficients);
  }
  [[gnu::always_inline]] void operator()(f32x8& v) const {
    const auto bits = u32x8(v);  // a cast between vectors keeps the bits
    const auto mantissa = f32x8((bits & 0x007FFFFFu) | 0x3F800000u);
    // The picks read the exponent's three low bits (the low factors come twice), and the three
    // above its two low ones: a shuffle takes its indices modulo the lanes.
    const f32x8 factor = __builtin_shuffle(low_factors, i32x8(bits >> 23)) *
                         __builtin_shuffle(high_factors, i32x8(bits >> 25));
    f32x8 p;
    fused_multiply_add(p, mantissa, coefficients[BinadePower::degree], coefficients[BinadePower::degree - 1]);
#pragma GCC unroll 8
    for (int k = BinadePower::degree - 2; k >= 0; --k) fused_multiply_add(p, p, mantissa, coefficients[k]);
    fused_multiply_add(v, factor, p, 0.5f);
  }
};

// The correction on eight pixels in place: the linear map, the clamp, the power, truncated to bytes. Next
// to the lines the steps before the power are the plain rule's operations in its order,
// contracting nothing (-ffp-contract=off); next to the binades they are fused.
template <typename PowerLanes>
[[gnu::always_inline]] inline void grade_lanes(u32x8& p, const Grade& grade, const PowerLanes& power) {
  f32x8 c[3];
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) c[k] = __builtin_convertvector(i32x8((p >> (8 * k)) & 0xFF), f32x8);
  f32x8 common;
  if constexpr (PowerLanes::fused) {
    fused_multiply_add(common, c[0], grade.luma[0] * grade.luma_weight, grade.offset);
    fused_multiply_add(common, c[1], grade.luma[1] * grade.luma_weight, common);
    fused_multiply_add(common, c[2], grade.luma[2] * grade.luma_weight, common);
  } else {
    common = (c[0] * grade.luma[0] + c[1] * grade.luma[1] + c[2] * grade.luma[2]) * grade.luma_weight +
             grade.offset;
  }
  u32x8 out = p & 0xFF000000u;
#pragma GCC unroll 3
  for (int k = 0; k < 3; ++k) {
    f32x8 v;
    if constexpr (PowerLanes::fused)
      fused_multiply_add(v, c[k], grade.own[k], common);
    else
      v = c[k] * grade.own[k] + common;
    v = v > PowerLanes::lowest ? v : PowerLanes::lowest;  // NaN goes to the lowest
    v = v < 1.0f ? v : 1.0f;
    power(v);
    out |= u32x8(__builtin_convertvector(v, i32x8)) << (8 * k);
  }
  p = out;
}

// Eight pixels at a time; the last one to seven through a copy, as eight.
template <typename PowerLanes>
[[gnu::always_inline]] inline void grade_pixels(const std::uint8_t* from, std::uint8_t* row,
                                                std::size_t width, const Grade& grade,
                                                const PowerLanes& power) {
  const Grade local = grade;  // which the rows' stores cannot change, so its factors stay in registers
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    u32x8 p;
    std::memcpy(&p, from + i * 4, sizeof p);
    grade_lanes(p, local, power);
    std::memcpy(row + i * 4, &p, sizeof p);
  }
  if (i == width) return;
  u32x8 tail{};
  std::memcpy(&tail, from + i * 4, (width - i) * 4);
  grade_lanes(tail, local, power);
  std::memcpy(row + i * 4, &tail, (width - i) * 4);
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(grade_row_by_lines,
                                  (const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                   const Grade& grade),
                                  grade_pixels(from, row, width, grade, LinePowerLanes{*grade.power}))
ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(grade_row_by_binades,
                                  (const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                   const Grade& grade),
                                  grade_pixels(from, row, width, grade, BinadePowerLanes(*grade.binades)))

}  // namespace

GradeRow grade_row_for(const Grade& grade) {
  return grade.binades ? grade_row_by_binades.widest() : grade_row_by_lines.widest();
}

}  // namespace zelvan::studio::color_kernels
