#include "app/scopes/scopes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zelvan::studio::scopes {

namespace {

using Rgb = std::array<std::uint8_t, 3>;
constexpr Rgb background{8, 10, 14};
constexpr Rgb graticule{40, 44, 54};
constexpr std::array<std::uint32_t, 5> waveform_lines{0, 49, 99, 149, 199};
constexpr std::uint32_t waveform_full = 12;     // counts from here on draw at full brightness
constexpr std::uint32_t vectorscope_full = 10;

constexpr std::uint32_t top = 199;  // the last row and column of both grids

void paint(picture::Frame& f, std::size_t pixel, Rgb rgb) {
  std::uint8_t* p = f.data.data() + pixel * 4;
  p[0] = rgb[0];
  p[1] = rgb[1];
  p[2] = rgb[2];
  p[3] = 255;
}

picture::Frame filled(std::uint32_t width, std::uint32_t height) {
  picture::Frame f;
  f.width = width;
  f.height = height;
  f.data.resize(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) paint(f, i, background);
  return f;
}

// The waveform's empty picture: the background with its five level lines.
const picture::Frame& waveform_base() {
  static const picture::Frame base = [] {
    picture::Frame f = filled(waveform_width, waveform_height);
    for (const std::uint32_t row : waveform_lines)
      for (std::uint32_t x = 0; x < waveform_width; ++x) paint(f, std::size_t{row} * waveform_width + x, graticule);
    return f;
  }();
  return base;
}

// The vectorscope's empty picture: the background with the two axes and the ring of radius 90.
const picture::Frame& vectorscope_base() {
  static const picture::Frame base = [] {
    picture::Frame f = filled(vectorscope_size, vectorscope_size);
    for (std::uint32_t y = 0; y < vectorscope_size; ++y)
      for (std::uint32_t x = 0; x < vectorscope_size; ++x) {
        const float dx = static_cast<float>(x) - 100.0f, dy = static_cast<float>(y) - 100.0f;
        const float ring = std::abs(std::sqrt(dx * dx + dy * dy) - 90.0f);
        if (std::abs(dx) < 0.5f || std::abs(dy) < 0.5f || ring < 0.7f)
          paint(f, std::size_t{y} * vectorscope_size + x, graticule);
      }
    return f;
  }();
  return base;
}

// Truncated toward zero and held within 0 to 199.
std::uint32_t grid_index(float value) {
  if (!(value > 0.0f)) return 0;
  return value >= static_cast<float>(top) ? top : static_cast<std::uint32_t>(value);
}

picture::Frame waveform_picture(const std::vector<std::uint32_t>& counts) {
  picture::Frame f = waveform_base();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    const auto g = static_cast<std::uint8_t>(std::min(counts[i], waveform_full) * 16 + 60);
    const auto rb = static_cast<std::uint8_t>(g / 3);
    paint(f, i, {rb, g, rb});
  }
  return f;
}

picture::Frame vectorscope_picture(const std::vector<std::uint32_t>& counts) {
  picture::Frame f = vectorscope_base();
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    const auto grey = static_cast<std::uint8_t>(std::min(counts[i], vectorscope_full) * 18 + 70);
    paint(f, i, {grey, grey, grey});
  }
  return f;
}

std::uint32_t waveform_row(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const float luma = ((0.7152f * float(g) + 0.2126f * float(r)) + 0.0722f * float(b)) / 255.0f * 199.0f;
  return top - grid_index(luma);
}

std::uint32_t waveform_column(std::uint32_t x, std::uint32_t width) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{x} * waveform_width / width, waveform_width - 1));
}

}  // namespace

Cell waveform_cell(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t x, std::uint32_t width) {
  return {waveform_row(r, g, b), waveform_column(x, width)};
}

Cell vectorscope_cell(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const float fr = float(r), fg = float(g), fb = float(b);
  const float cb = (-0.1146f * fr - 0.3854f * fg + 0.5f * fb) / 255.0f;
  const float cr = (0.5f * fr - 0.4542f * fg - 0.0458f * fb) / 255.0f;
  return {grid_index((0.5f - cr) * 199.0f), grid_index((cb + 0.5f) * 199.0f)};
}

Pictures compute(const picture::Frame& frame) {
  const std::uint32_t w = frame.width, h = frame.height;
  const std::uint32_t step = std::max<std::uint32_t>(1, w / waveform_width);
  std::vector<std::uint32_t> wave(std::size_t{waveform_width} * waveform_height, 0);
  std::vector<std::uint32_t> vector(std::size_t{vectorscope_size} * vectorscope_size, 0);
  // The column of each sampled x, worked out once rather than divided again on every row.
  std::vector<std::uint32_t> columns;
  for (std::uint32_t x = 0; x < w; x += step) columns.push_back(waveform_column(x, w));
  for (std::uint32_t y = 0; y < h; y += 2) {
    const std::uint8_t* row = frame.data.data() + std::size_t{y} * w * 4;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::uint8_t* p = row + i * step * 4;
      ++wave[std::size_t{waveform_row(p[0], p[1], p[2])} * waveform_width + columns[i]];
    }
    for (std::uint32_t x = 0; x < w; x += 2) {
      const std::uint8_t* p = row + std::size_t{x} * 4;
      const Cell cell = vectorscope_cell(p[0], p[1], p[2]);
      ++vector[std::size_t{cell.row} * vectorscope_size + cell.column];
    }
  }
  return {waveform_picture(wave), vectorscope_picture(vector)};
}

}  // namespace zelvan::studio::scopes
