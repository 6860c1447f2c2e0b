#pragma once
// Small builders for pixel tests: frames from pixel lists, pixel access and random pictures.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelvan/base/pixel_kernel.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture::testing {

using Pixel = std::array<std::uint8_t, 4>;

// A width × height frame whose pixels are `pixels` row by row.
inline Frame frame_of(std::uint32_t width, std::uint32_t height, const std::vector<Pixel>& pixels) {
  Frame f;
  f.width = width;
  f.height = height;
  for (const Pixel& p : pixels) f.data.insert(f.data.end(), p.begin(), p.end());
  f.data.resize(std::size_t{width} * height * 4);
  return f;
}

inline Frame filled(std::uint32_t width, std::uint32_t height, Pixel p) {
  return frame_of(width, height, std::vector<Pixel>(std::size_t{width} * height, p));
}

inline Pixel pixel(const Frame& f, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * f.width + x) * 4;
  return {f.data[at], f.data[at + 1], f.data[at + 2], f.data[at + 3]};
}

// Every byte uniformly random; a fixed seed keeps failures reproducible.
inline Frame random_frame(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Frame f;
  f.width = width;
  f.height = height;
  f.data.resize(std::size_t{width} * height * 4);
  for (auto& b : f.data) b = static_cast<std::uint8_t>(byte(gen));
  return f;
}

// Runs `check` with the kernels of every instruction set this processor has, widest first and
// down to the baseline, so that every width is held to the same rule as the plain loops.
template <typename Check>
void for_each_vector_width(Check check) {
  for (const Isa isa : {Isa::avx512, Isa::avx2, Isa::baseline}) {
    if ((isa == Isa::avx512 && !takes_avx512()) || (isa == Isa::avx2 && !takes_avx2_fma())) continue;
    SCOPED_TRACE(isa == Isa::avx512 ? "AVX-512" : isa == Isa::avx2 ? "AVX2" : "baseline");
    limit_kernels_to(isa);
    check();
  }
  limit_kernels_to(Isa::avx512);
}

// One source pixel laid over one destination pixel at an opacity, and the pixel that results.
struct BlendCase {
  Pixel src;
  float opacity;
  Pixel dst;
  Pixel expected;
};

// A 256 × 256 source and destination that pair every source alpha with every destination
// alpha, under varied colours. With `alpha_by_row` the source alpha follows the row, so whole
// runs of transparent and opaque pixels occur too.
struct AlphaSweep {
  Frame src;
  Frame dst;
};
inline AlphaSweep alpha_sweep(bool alpha_by_row) {
  AlphaSweep sweep;
  for (Frame* f : {&sweep.src, &sweep.dst}) f->width = f->height = 256;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const auto sx = static_cast<std::uint8_t>(alpha_by_row ? y : x);
      const auto sy = static_cast<std::uint8_t>(alpha_by_row ? x : y);
      sweep.src.data.insert(sweep.src.data.end(), {static_cast<std::uint8_t>(255 - sy), sy,
                                                   static_cast<std::uint8_t>(sx ^ sy), sx});
      sweep.dst.data.insert(sweep.dst.data.end(), {sy, static_cast<std::uint8_t>(sx * 7), sx, sy});
    }
  return sweep;
}

}  // namespace zelvan::picture::testing
