#include "engine/effects/color.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// The general path works on a row in chunks of three float planes (red, green, blue), each
// stage a plain loop over the chunk, so that the compiler vectorises every stage.
namespace color_kernels {

using u32 = std::uint32_t;
using i32 = std::int32_t;

constexpr float luma_r = 0.2126f, luma_g = 0.7152f, luma_b = 0.0722f;
constexpr std::size_t chunk = 256;  // pixels; the planes stay in the first-level cache

// Each channel's value by byte, after the whole correction where that is per channel.
using ChannelValues = std::array<std::array<float, 256>, 3>;

struct Plan {
  std::array<float, 3> scale;  // gain / 255, or 1 / 255 without correction
  const ChannelValues* values;  // when set, gives the planes, corrected: no scale, no `correct`
  bool correct;
  float saturation;
  float contrast;
  float brightness;
  float exponent;  // 1 / gamma; exactly 1 skips the power
  const LutLattice* lattice;
};

struct Planes {
  float c[3][chunk];
};

[[gnu::always_inline]] inline float unit(float c) {
  c = c > 0.0f ? c : 0.0f;  // NaN goes to 0
  return c < 1.0f ? c : 1.0f;
}

[[gnu::always_inline]] inline u32 load_pixel(const std::uint8_t* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// log2 of a value in (0, 1]: the exponent from the bits, the mantissa's logarithm from the
// atanh series on [√½, √2) up to t^5, within 2e-6. Even at the steepest gamma (an exponent of
// 20) that moves a result byte by less than 0.01.
[[gnu::always_inline]] inline float log2_unit(float c) {
  const bool tiny = c < 0x1p-100f;  // denormals are scaled up first
  c = tiny ? c * 0x1p32f : c;
  const i32 bits = std::bit_cast<i32>(c);
  const i32 high = (bits & 0x7FFFFF) > 0x3504F3 ? 1 : 0;  // mantissa above √2 − 1: take it halved
  const float exponent = float((bits >> 23) - 127 + high) - (tiny ? 32.0f : 0.0f);
  const float m = std::bit_cast<float>((bits & 0x7FFFFF) | ((127 - high) << 23));
  const float t = (m - 1.0f) / (m + 1.0f);
  const float t2 = t * t;
  const float series = t * (2.0f + t2 * (2.0f / 3.0f + t2 * (2.0f / 5.0f)));
  return exponent + series * 1.44269504f;
}

// 2^x for x ≤ 0, the fraction's power by its Taylor series up to f^5 (within 3e-6 relative);
// below −126 the result is 0 as a byte anyway.
[[gnu::always_inline]] inline float exp2_negative(float x) {
  x = x > -126.0f ? x : -126.0f;
  const float whole = (x + 0x1.8p23f) - 0x1.8p23f;  // rounded to the nearest integer
  const float f = (x - whole) * 0.693147181f;       // in [−ln2/2, ln2/2]
  const float e = 1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6 + f * (1.0f / 24 + f * (1.0f / 120)))));
  return e * std::bit_cast<float>((i32(whole) + 127) << 23);
}

// c^exponent for c in [0, 1].
[[gnu::always_inline]] inline float power_unit(float c, float exponent) {
  const float p = exp2_negative(exponent * log2_unit(c));
  return c > 0.0f ? p : 0.0f;
}

[[gnu::always_inline]] inline void unpack(const std::uint8_t* row, std::size_t n, const Plan& plan,
                                          Planes& planes) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(row + i * 4);
    for (int k = 0; k < 3; ++k) planes.c[k][i] = float((p >> (8 * k)) & 0xFF) * plan.scale[k];
  }
}

[[gnu::always_inline]] inline void look_up_values(const std::uint8_t* row, std::size_t n,
                                                  const ChannelValues& values, Planes& planes) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(row + i * 4);
    for (int k = 0; k < 3; ++k) planes.c[k][i] = values[k][(p >> (8 * k)) & 0xFF];
  }
}

// Saturation about the luma, contrast about mid-grey, brightness, clamp, gamma.
[[gnu::always_inline]] inline void correct(std::size_t n, const Plan& plan, Planes& planes) {
  float* __restrict r = planes.c[0];
  float* __restrict g = planes.c[1];
  float* __restrict b = planes.c[2];
  for (std::size_t i = 0; i < n; ++i) {
    const float luma = luma_r * r[i] + luma_g * g[i] + luma_b * b[i];
    r[i] = unit(((r[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
    g[i] = unit(((g[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
    b[i] = unit(((b[i] - luma) * plan.saturation + luma - 0.5f) * plan.contrast + 0.5f + plan.brightness);
  }
  if (plan.exponent == 1.0f) return;
  for (int k = 0; k < 3; ++k) {
    float* __restrict c = planes.c[k];
    for (std::size_t i = 0; i < n; ++i) c[i] = power_unit(c[i], plan.exponent);
  }
}

using f32x8 = float __attribute__((vector_size(32)));
using f32x4 = float __attribute__((vector_size(16)));

// Passes the vector by reference: returning it would change the calling convention between
// the AVX2 and the default build.
[[gnu::always_inline]] inline void add_weighted(f32x8& sum, const float* p, float weight) {
  f32x8 v;
  std::memcpy(&v, p, sizeof v);
  sum += v * weight;
}

// Trilinear lookup: first, as a vector loop, the lattice cell of each pixel and the weights of
// its corners; then per pixel the four pairs of neighbouring points along red, each pair one
// 8-float vector, weighted along green and blue, and the pair's halves mixed along red.
[[gnu::always_inline]] inline void look_up(std::size_t n, const LutLattice& lattice, Planes& planes) {
  const i32 size = i32(lattice.size);
  const float last = float(size - 1);
  i32 base[chunk];
  float weight[4][chunk];  // of the corners (g, b), (g + 1, b), (g, b + 1), (g + 1, b + 1)
  for (std::size_t i = 0; i < n; ++i) {
    i32 cell[3];
    float d[3];
    for (int k = 0; k < 3; ++k) {
      const float f = unit(planes.c[k][i]) * last;
      const i32 whole = i32(f);
      cell[k] = whole < size - 2 ? whole : size - 2;
      d[k] = f - float(cell[k]);
    }
    base[i] = ((cell[2] * size + cell[1]) * size + cell[0]) * 4;
    planes.c[0][i] = d[0];
    weight[0][i] = (1 - d[1]) * (1 - d[2]);
    weight[1][i] = d[1] * (1 - d[2]);
    weight[2][i] = (1 - d[1]) * d[2];
    weight[3][i] = d[1] * d[2];
  }
  const std::size_t step_g = std::size_t(size) * 4, step_b = step_g * std::size_t(size);
  const float* points = lattice.points.data();
  float blended[chunk][4];
  for (std::size_t i = 0; i < n; ++i) {
    const float* p = points + base[i];
    f32x8 sum = {};
    add_weighted(sum, p, weight[0][i]);
    add_weighted(sum, p + step_g, weight[1][i]);
    add_weighted(sum, p + step_b, weight[2][i]);
    add_weighted(sum, p + step_b + step_g, weight[3][i]);
    const float dr = planes.c[0][i];
    const f32x4 mixed = __builtin_shufflevector(sum, sum, 0, 1, 2, 3) * (1 - dr) +
                        __builtin_shufflevector(sum, sum, 4, 5, 6, 7) * dr;
    std::memcpy(blended[i], &mixed, sizeof mixed);
  }
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) planes.c[k][i] = blended[i][k];
}

// Rounds to bytes, half up; alpha is kept.
[[gnu::always_inline]] inline void pack(const Planes& planes, std::size_t n, std::uint8_t* row) {
  for (std::size_t i = 0; i < n; ++i) {
    u32 p = load_pixel(row + i * 4) & 0xFF000000u;
    for (int k = 0; k < 3; ++k) p |= u32(i32(unit(planes.c[k][i]) * 255.0f + 0.5f)) << (8 * k);
    std::memcpy(row + i * 4, &p, 4);
  }
}

ZELVAN_PIXEL_KERNEL
void color_row(std::uint8_t* row, std::size_t width, const Plan& plan) {
  Planes planes;
  for (std::size_t start = 0; start < width; start += chunk) {
    const std::size_t n = std::min(chunk, width - start);
    std::uint8_t* pixels = row + start * 4;
    if (plan.values) {
      look_up_values(pixels, n, *plan.values, planes);
    } else {
      unpack(pixels, n, plan, planes);
      if (plan.correct) correct(n, plan, planes);
    }
    if (plan.lattice) look_up(n, *plan.lattice, planes);
    pack(planes, n, pixels);
  }
}

// One table per channel, holding the result byte already in its place in the pixel word.
using ChannelTables = std::array<std::array<u32, 256>, 3>;

ZELVAN_PIXEL_KERNEL
void table_row(std::uint8_t* __restrict row, std::size_t width, const ChannelTables& tables) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 p = load_pixel(row + i * 4);
    const u32 out =
        tables[0][p & 0xFF] | tables[1][(p >> 8) & 0xFF] | tables[2][(p >> 16) & 0xFF] | (p & 0xFF000000u);
    std::memcpy(row + i * 4, &out, 4);
  }
}

}  // namespace color_kernels

namespace {

constexpr float min_gamma = 0.05f;

template <typename RowWork>
void for_each_row(media::Frame& frame, const RowWork& work) {
  const std::size_t stride = std::size_t{frame.width} * 4;
  parallel_rows(frame.height, stride, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y) work(frame.data.data() + y * stride);
  });
}

// The whole correction of one channel value at saturation 1, written out as the rule says.
float corrected_value(int value, int channel, const ColorCorrection& correction) {
  float c = float(value) / 255.0f * correction.gain[channel];
  c = clamp_or_low((c - 0.5f) * correction.contrast + 0.5f + correction.brightness, 0.0f, 1.0f);
  return std::pow(c, 1.0f / nan_max(correction.gamma, min_gamma));
}

}  // namespace

void color(media::Frame& frame, const ColorCorrection& correction, const LutLattice* lut) {
  const bool correct = correction.enabled;
  if (!correct && !lut) return;
  const std::size_t width = frame.width;

  // At saturation 1 the luma drops out and the whole correction is per channel: each
  // channel's byte alone gives its result, or the LUT's input, so no pixel computes a power.
  const bool per_channel = correct && correction.saturation == 1.0f;
  if (per_channel && !lut) {
    color_kernels::ChannelTables tables;
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) {
        const float value = clamp_or_low(corrected_value(v, c, correction), 0.0f, 1.0f);
        tables[c][v] = std::uint32_t(value * 255.0f + 0.5f) << (8 * c);
      }
    for_each_row(frame, [&](std::uint8_t* row) { color_kernels::table_row(row, width, tables); });
    return;
  }
  color_kernels::ChannelValues values;
  if (per_channel)
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) values[c][v] = corrected_value(v, c, correction);

  color_kernels::Plan plan{};
  for (int c = 0; c < 3; ++c) plan.scale[c] = (correct ? correction.gain[c] : 1.0f) / 255.0f;
  plan.values = per_channel ? &values : nullptr;
  plan.correct = correct;
  plan.saturation = correction.saturation;
  plan.contrast = correction.contrast;
  plan.brightness = correction.brightness;
  plan.exponent = 1.0f / nan_max(correction.gamma, min_gamma);
  plan.lattice = lut;
  for_each_row(frame, [&](std::uint8_t* row) { color_kernels::color_row(row, width, plan); });
}

}  // namespace zelvan::studio
