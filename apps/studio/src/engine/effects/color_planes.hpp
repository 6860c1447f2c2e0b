#pragma once
// The colour correction's float planes: a row in chunks of three planes (red, green, blue), each
// stage a plain loop over the chunk, so that the compiler vectorises it. For the paths with a
// LUT; the correction alone goes from bytes to bytes (color_grade.hpp, or per-channel tables).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/effects/color_power.hpp"
#include "engine/effects/lut.hpp"

namespace zelvan::studio::color_kernels {

constexpr float luma_r = 0.2126f, luma_g = 0.7152f, luma_b = 0.0722f;
constexpr std::size_t chunk = 256;  // pixels; the planes stay in the first-level cache

// Each channel's value by byte, after the whole correction where that is per channel.
using ChannelValues = std::array<std::array<float, 256>, 3>;

struct ByteCells;  // color_lut.hpp

struct Plan {
  std::array<float, 3> scale;   // gain / 255, or 1 / 255 without correction
  const ChannelValues* values;  // when set, gives the planes, corrected: no scale, no `correct`
  bool correct;
  float saturation;
  float contrast;
  float brightness;
  const PowerTable* power;  // none for an exponent (1 / gamma) of exactly 1
  const LutLattice* lattice;
  const ByteCells* cells;  // for a fixed-point lattice after a per-channel correction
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
  if (!plan.power) return;
  const PowerPlane power = power_plane_for_this_processor();
  for (int k = 0; k < 3; ++k) power(planes.c[k], n, *plan.power);
}

// The planes of n pixels: by byte where the correction is per channel (`Plan::values`), else
// unpacked and corrected.
[[gnu::always_inline]] inline void planes_of(const std::uint8_t* pixels, std::size_t n, const Plan& plan,
                                             Planes& planes) {
  if (plan.values) {
    look_up_values(pixels, n, *plan.values, planes);
    return;
  }
  unpack(pixels, n, plan, planes);
  if (plan.correct) correct(n, plan, planes);
}

}  // namespace zelvan::studio::color_kernels
