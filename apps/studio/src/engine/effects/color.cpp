#include "engine/effects/color.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr float min_gamma = 0.05f;
constexpr float luma_r = 0.2126f, luma_g = 0.7152f, luma_b = 0.0722f;

using ByteTable = std::array<std::uint8_t, 256>;
using FloatTable = std::array<float, 256>;

std::uint8_t to_byte(float c) { return static_cast<std::uint8_t>(clamp_or_low(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Gamma below this input level is computed exactly; above it the curve is smooth enough for
// the table to stay far within a byte's rounding.
constexpr float curve_start = 1.0f / 64.0f;
constexpr std::size_t curve_steps = 4096;

// The correction after gain and saturation: contrast, brightness, clamp and gamma of one channel.
// The gamma curve is a table with linear steps instead of a power per value.
struct Tone {
  float contrast;
  float brightness;
  float exponent;  // 1 / gamma
  std::vector<float> curve;  // empty at gamma 1

  explicit Tone(const ColorCorrection& correction)
      : contrast(correction.contrast),
        brightness(correction.brightness),
        exponent(1.0f / nan_max(correction.gamma, min_gamma)) {
    if (correction.gamma == 1.0f) return;
    curve.resize(curve_steps + 1);
    for (std::size_t i = 0; i <= curve_steps; ++i)
      curve[i] = float(std::pow(double(i) / double(curve_steps), double(exponent)));
  }

  float operator()(float c) const {
    c = clamp_or_low((c - 0.5f) * contrast + 0.5f + brightness, 0.0f, 1.0f);
    if (curve.empty()) return c;
    if (c < curve_start) return std::pow(c, exponent);
    const float at = c * float(curve_steps);
    const std::size_t i = std::min(static_cast<std::size_t>(at), curve_steps - 1);
    const float d = at - float(i);
    return curve[i] + (curve[i + 1] - curve[i]) * d;
  }
};

// The LUT as a flat float array with four floats per lattice point, so one corner is one
// aligned load and the blend runs on whole entries.
struct Lattice {
  std::vector<float> points;
  std::size_t size;
  float last;  // size − 1

  explicit Lattice(const Lut& lut) : points(lut.table.size() * 4), size(lut.size), last(float(lut.size - 1)) {
    for (std::size_t i = 0; i < lut.table.size(); ++i)
      std::copy(lut.table[i].begin(), lut.table[i].end(), points.begin() + std::ptrdiff_t(i * 4));
  }

  // Lattice cell and position inside it along one axis.
  std::pair<std::size_t, float> cell(float c) const {
    const float f = clamp_or_low(c, 0.0f, 1.0f) * last;
    const std::size_t i = std::min(static_cast<std::size_t>(f), size - 2);
    return {i, f - float(i)};
  }

  void apply(float& r, float& g, float& b) const {
    const auto [ri, dr] = cell(r);
    const auto [gi, dg] = cell(g);
    const auto [bi, db] = cell(b);
    const float* p = points.data() + ((bi * size + gi) * size + ri) * 4;
    const std::size_t step_g = size * 4, step_b = size * size * 4;
    float out[4] = {};
    for (int k = 0; k < 4; ++k) {
      const float c00 = p[k] * (1 - dr) + p[4 + k] * dr;
      const float c10 = p[step_g + k] * (1 - dr) + p[step_g + 4 + k] * dr;
      const float c01 = p[step_b + k] * (1 - dr) + p[step_b + 4 + k] * dr;
      const float c11 = p[step_b + step_g + k] * (1 - dr) + p[step_b + step_g + 4 + k] * dr;
      out[k] = (c00 * (1 - dg) + c10 * dg) * (1 - db) + (c01 * (1 - dg) + c11 * dg) * db;
    }
    r = out[0], g = out[1], b = out[2];
  }
};

template <typename PixelRule>
void for_each_pixel(media::Frame& frame, const PixelRule& rule) {
  const std::size_t width = frame.width;
  parallel_rows(frame.height, width * 4, [&](std::size_t first, std::size_t last) {
    for (std::size_t y = first; y < last; ++y) {
      std::uint8_t* p = frame.data.data() + y * width * 4;
      for (std::size_t x = 0; x < width; ++x, p += 4) rule(p);
    }
  });
}

}  // namespace

void color(media::Frame& frame, const ColorCorrection& correction, const Lut* lut) {
  const bool correct = correction.enabled;
  if (!correct && !lut) return;

  // Channel values after gain: the first step depends on one byte only.
  std::array<FloatTable, 3> gained{};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) gained[c][v] = float(v) / 255.0f * (correct ? correction.gain[c] : 1.0f);
  const Tone tone(correction);

  // At saturation 1 the luma drops out and the whole correction is per channel: one byte table
  // per channel.
  if (correct && correction.saturation == 1.0f && !lut) {
    std::array<ByteTable, 3> table{};
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) table[c][v] = to_byte(tone(gained[c][v]));
    for_each_pixel(frame, [&](std::uint8_t* p) {
      p[0] = table[0][p[0]], p[1] = table[1][p[1]], p[2] = table[2][p[2]];
    });
    return;
  }

  const float saturation = correction.saturation;
  const std::optional<Lattice> lattice = lut ? std::optional<Lattice>(*lut) : std::nullopt;
  for_each_pixel(frame, [&](std::uint8_t* p) {
    float r = gained[0][p[0]], g = gained[1][p[1]], b = gained[2][p[2]];
    if (correct) {
      const float luma = luma_r * r + luma_g * g + luma_b * b;
      r = tone((r - luma) * saturation + luma);
      g = tone((g - luma) * saturation + luma);
      b = tone((b - luma) * saturation + luma);
    }
    if (lattice) lattice->apply(r, g, b);
    p[0] = to_byte(r), p[1] = to_byte(g), p[2] = to_byte(b);
  });
}

}  // namespace zelvan::studio
