#include "engine/effects/color.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/effects/color_grade.hpp"
#include "engine/effects/color_lut.hpp"
#include "engine/effects/color_planes.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

// Correction alone goes from bytes to bytes in one pass (`Grade`, or per-channel tables at
// saturation 1). With a LUT the path works on a row in chunks of three float planes (red,
// green, blue), each stage a plain loop over the chunk, so that the compiler vectorises it;
// where the lattice has a fixed-point form the LUT itself is looked up in 16-bit fixed point,
// from the bytes where no correction or one per channel comes before it, else from the planes
// (color_lut.cpp).
namespace color_kernels {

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
[[gnu::always_inline]] inline void pack(const Planes& planes, std::size_t n, const std::uint8_t* from,
                                        std::uint8_t* row) {
  for (std::size_t i = 0; i < n; ++i) {
    u32 p = load_pixel(from + i * 4) & 0xFF000000u;
    for (int k = 0; k < 3; ++k) p |= u32(i32(unit(planes.c[k][i]) * 255.0f + 0.5f)) << (8 * k);
    std::memcpy(row + i * 4, &p, 4);
  }
}

[[gnu::always_inline]] inline void color_pixels(const std::uint8_t* from, std::uint8_t* to, std::size_t width,
                                                const Plan& plan) {
  Planes planes;
  for (std::size_t start = 0; start < width; start += chunk) {
    const std::size_t n = std::min(chunk, width - start);
    const std::uint8_t* pixels = from + start * 4;
    planes_of(pixels, n, plan, planes);
    if (plan.lattice) look_up(n, *plan.lattice, planes);
    pack(planes, n, pixels, to + start * 4);
  }
}

// In place and from one picture into another, each with pointers the compiler may take as
// unaliased, so that both vectorise.
ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(color_row_in_place,
                                  (std::uint8_t* __restrict row, std::size_t width, const Plan& plan),
                                  color_pixels(row, row, width, plan))
ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(color_row_into,
                                  (const std::uint8_t* __restrict from, std::uint8_t* __restrict to,
                                   std::size_t width, const Plan& plan),
                                  color_pixels(from, to, width, plan))

void color_row(const std::uint8_t* from, std::uint8_t* to, std::size_t width, const Plan& plan) {
  if (from == to)
    color_row_in_place.widest()(to, width, plan);
  else
    color_row_into.widest()(from, to, width, plan);
}

using ColorRow = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t, const Plan&);

// The fixed-point lookup where the lattice has a fixed-point form.
ColorRow color_row_for(const Plan& plan) {
  return plan.lattice && plan.lattice->fixed ? fixed_lut_row : color_row;
}

// One table per channel, holding the result byte already in its place in the pixel word.
using ChannelTables = std::array<std::array<u32, 256>, 3>;

[[gnu::always_inline]] inline void table_pixels(const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                                const ChannelTables& tables) {
  for (std::size_t i = 0; i < width; ++i) {
    const u32 p = load_pixel(from + i * 4);
    const u32 out =
        tables[0][p & 0xFF] | tables[1][(p >> 8) & 0xFF] | tables[2][(p >> 16) & 0xFF] | (p & 0xFF000000u);
    std::memcpy(row + i * 4, &out, 4);
  }
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(table_row,
                                  (const std::uint8_t* from, std::uint8_t* row, std::size_t width,
                                   const ChannelTables& tables),
                                  table_pixels(from, row, width, tables))

}  // namespace color_kernels

namespace {

constexpr float min_gamma = 0.05f;

// `work` on each row of `source` and the same row of `frame`.
template <typename RowWork>
void for_each_row(const picture::Frame& source, picture::Frame& frame, const RowWork& work) {
  const std::size_t stride = std::size_t{frame.width} * 4;
  parallel_rows(frame.height, stride, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y)
      work(source.data.data() + y * stride, frame.data.data() + y * stride);
  });
}

// The whole correction of one channel value at saturation 1, written out as the rule says.
float corrected_value(int value, int channel, const ColorCorrection& correction) {
  float c = float(value) / 255.0f * correction.gain[channel];
  c = clamp_or_low((c - 0.5f) * correction.contrast + 0.5f + correction.brightness, 0.0f, 1.0f);
  return std::pow(c, 1.0f / nan_max(correction.gamma, min_gamma));
}

}  // namespace

void color(picture::Frame& frame, const ColorCorrection& correction, const LutLattice* lut) {
  color(frame, frame, correction, lut);
}

void color(const picture::Frame& source, picture::Frame& frame, const ColorCorrection& correction,
           const LutLattice* lut) {
  const bool correct = correction.enabled;
  if (!correct && !lut) {
    if (&source != &frame) std::copy(source.data.begin(), source.data.end(), frame.data.begin());
    return;
  }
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
    const auto table_row = color_kernels::table_row.widest();
    for_each_row(source, frame,
                 [&](const std::uint8_t* from, std::uint8_t* to) { table_row(from, to, width, tables); });
    return;
  }
  const float exponent = 1.0f / nan_max(correction.gamma, min_gamma);
  if (correct && !per_channel && !lut) {
    color_kernels::Grade grade{};
    const double saturation = correction.saturation, contrast = correction.contrast;
    const double luma[3] = {color_kernels::luma_r, color_kernels::luma_g, color_kernels::luma_b};
    for (int c = 0; c < 3; ++c) {
      const double per_byte = double(correction.gain[c]) / 255.0;
      grade.luma[c] = float(luma[c] * per_byte);
      grade.own[c] = float(per_byte * saturation * contrast);
    }
    grade.luma_weight = float((1.0 - saturation) * contrast);
    grade.offset = float(0.5 - 0.5 * contrast + double(correction.brightness));
    grade.binades = color_kernels::cached_binade_power(exponent, 255.0f);
    grade.power = grade.binades ? nullptr : &color_kernels::cached_power_table(exponent, 255.0f, 0.5f);
    const color_kernels::GradeRow grade_row = color_kernels::grade_row_for(grade);
    for_each_row(source, frame,
                 [&](const std::uint8_t* from, std::uint8_t* to) { grade_row(from, to, width, grade); });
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
  plan.power = correct && exponent != 1.0f ? &color_kernels::cached_power_table(exponent, 1.0f, 0.0f) : nullptr;
  plan.lattice = lut;
  std::optional<color_kernels::ByteCells> cells;
  if (lut && lut->fixed && per_channel) plan.cells = &cells.emplace(color_kernels::byte_cells(*lut, values));
  const color_kernels::ColorRow row_work = color_kernels::color_row_for(plan);
  for_each_row(source, frame,
               [&](const std::uint8_t* from, std::uint8_t* to) { row_work(from, to, width, plan); });
}

}  // namespace zelvan::studio
