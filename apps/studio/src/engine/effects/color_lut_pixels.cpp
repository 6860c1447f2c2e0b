// The fixed-point lookup one pixel at a time, for processors without AVX2: the vector rows'
// operations in their order, each 16-bit lane's arithmetic written out (wrapping additions,
// rounding multiplications, saturating sums), so that every width gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/effects/color_lut.hpp"

namespace zelvan::studio::color_kernels {

namespace {

using i16 = std::int16_t;

// a + (b − a) · w / 32 768, rounded, as a 16-bit lane computes it.
i16 mix(i16 a, i16 b, i16 w) {
  const auto difference = i16(b - a);
  return i16(a + i16((i32(difference) * w + 0x4000) >> 15));
}

// A pixel's cell in the lattice (its offset in bytes) and its weights along red, green and blue.
struct Cell {
  i32 offset;
  i16 weight[3];
};

// From a byte per channel, as `cells_of_bytes` finds it.
Cell cell_of_bytes(u32 pixel, i32 size, const FixedLattice& lattice) {
  Cell cell{};
  i32 index = 0;
  for (int k = 0; k < 3; ++k) {
    const auto f = std::uint16_t(((pixel >> (8 * k)) & 0xFF) * u32(size - 1));
    const i32 whole = std::min(i32((u32(f) * 0x8081u) >> 23), size - 2);
    const auto rest = std::uint16_t(f - whole * 255);
    cell.weight[k] = i16((rest << 7) + (rest >> 1));
    index += whole * lattice.steps[std::size_t(k)];
  }
  cell.offset = index << lattice.unit_shift;
  return cell;
}

// From a plane value per channel, as `cells_of_planes` finds it.
Cell cell_of_values(const float (&c)[3], i32 size, const FixedLattice& lattice) {
  Cell cell{};
  i32 index = 0;
  for (int k = 0; k < 3; ++k) {
    const float f = unit(c[k]) * float(size - 1);
    const i32 whole = std::min(i32(f), size - 2);
    cell.weight[k] = i16(std::min(i32(std::lrint((f - float(whole)) * 32768.0f)), i32{32767}));
    index += whole * (k == 0 ? 1 : lattice.steps[std::size_t(k)]);
  }
  cell.offset = index << lattice.unit_shift;
  return cell;
}

// The cell's four pairs of points along red blended along blue, then green, then the pair's two
// points along red; the result rounded to bytes, alpha from `pixel`.
u32 blend(const Cell& cell, const FixedLattice& lattice, u32 pixel) {
  const char* at = reinterpret_cast<const char*>(lattice.points.data()) + cell.offset;
  i16 pair[4][8];
  for (int k = 0; k < 4; ++k) std::memcpy(pair[k], at + lattice.pairs[std::size_t(k)], sizeof pair[k]);
  i16 on_green[8];
  for (int j = 0; j < 8; ++j)
    on_green[j] = mix(mix(pair[0][j], pair[2][j], cell.weight[2]), mix(pair[1][j], pair[3][j], cell.weight[2]),
                      cell.weight[1]);
  u32 out = pixel & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const i32 sum = std::clamp(i32(mix(on_green[k], on_green[k + 4], cell.weight[0])) + lattice.offset,
                               i32{-32768}, i32{32767});
    out |= u32(std::clamp(sum >> lattice.shift, i32{0}, i32{255})) << (8 * k);
  }
  return out;
}

}  // namespace

void fixed_lut_pixels(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan) {
  const FixedLattice& lattice = *plan.lattice->fixed;
  const i32 size = i32(plan.lattice->size);
  const bool from_planes = plan.values || plan.correct;
  Planes planes;
  for (std::size_t start = 0; start < width; start += chunk) {
    const std::size_t n = std::min(chunk, width - start);
    const std::uint8_t* pixels = from_row + start * 4;
    if (from_planes) planes_of(pixels, n, plan, planes);
    for (std::size_t i = 0; i < n; ++i) {
      const u32 pixel = load_pixel(pixels + i * 4);
      Cell cell;
      if (from_planes) {
        const float values[3] = {planes.c[0][i], planes.c[1][i], planes.c[2][i]};
        cell = cell_of_values(values, size, lattice);
      } else {
        cell = cell_of_bytes(pixel, size, lattice);
      }
      const u32 out = blend(cell, lattice, pixel);
      std::memcpy(to_row + (start + i) * 4, &out, 4);
    }
  }
}

}  // namespace zelvan::studio::color_kernels
