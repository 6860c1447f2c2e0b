#pragma once
// c^exponent for the colour correction's gamma, without a library call per value: by straight
// lines between points spaced evenly in the float's bits (`PowerTable`), and by binades
// (`BinadePower`) for the vector grade. Both are built once per exponent and kept per thread.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Eight values in one vector, as GCC's vector types hold them: the colour kernels are written once
// over these, and compiled for each instruction set (pixel_kernel.hpp). Their operators are each
// lane's own, in single precision, contracting nothing.
typedef float f32x8 __attribute__((vector_size(32)));
typedef std::int32_t i32x8 __attribute__((vector_size(32)));
typedef std::uint32_t u32x8 __attribute__((vector_size(32)));

// a · b + c in each lane, rounded once: one instruction where the processor has FMA. Each operand
// is a vector or one value for every lane.
[[gnu::always_inline]] inline void in_lanes(f32x8& to, const f32x8& v) { to = v; }
[[gnu::always_inline]] inline void in_lanes(f32x8& to, float value) {
  to = f32x8{value, value, value, value, value, value, value, value};
}
template <typename A, typename B, typename C>
[[gnu::always_inline]] inline void fused_multiply_add(f32x8& to, const A& a, const B& b, const C& c) {
  f32x8 va, vb, vc;
  in_lanes(va, a);
  in_lanes(vb, b);
  in_lanes(vc, c);
  for (int lane = 0; lane < 8; ++lane) to[lane] = __builtin_fmaf(va[lane], vb[lane], vc[lane]);
}

// `power_by_table` on eight values in place. The lines are fetched by scalar loads, one offset and
// slope pair per value, which on current processors beats a gather.
[[gnu::always_inline]] inline void power_lanes(f32x8& v, const PowerTable& table) {
  i32x8 bin = (i32x8(v) >> table.shift) - table.first;  // a cast between vectors keeps the bits
  bin = bin < table.last ? bin : table.last;
  bin = bin > 0 ? bin : 0;
  f32x8 offset, slope;
  for (int lane = 0; lane < 8; ++lane) {
    const float* line = table.lines.data() + 2 * bin[lane];
    offset[lane] = line[0];
    slope[lane] = line[1];
  }
  v = offset + slope * v;
}

using PowerPlane = void (*)(float*, std::size_t, const PowerTable&);

// `power_by_table` on n values in place, built for the widest instruction set this processor runs.
PowerPlane power_plane_for_this_processor();

// The lines of c^exponent · scale + bias, and the binades of c^exponent · scale + 0.5 where the
// exponent has that form (else none); the last few asked for on this thread are kept, as a show
// keeps its gammas from tick to tick.
const PowerTable& cached_power_table(float exponent, float scale, float bias);
const BinadePower* cached_binade_power(float exponent, float scale);

}  // namespace zelvan::studio::color_kernels
