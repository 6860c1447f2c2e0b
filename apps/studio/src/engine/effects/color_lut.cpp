#include "engine/effects/color_lut.hpp"

#include <algorithm>
#include <cstring>

#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio::color_kernels {

namespace {

// One value's cell and weight: f = value · (size − 1) lies in cell ⌊f⌋ (at most size − 2), and its
// weight is (f − cell) · 32 768, rounded. That lies in [0, 32 768], where adding 2^23 rounds to
// the nearest integer, halves to even, in a form every width's vectors take.
[[gnu::always_inline]] inline void cell_of_value(float c, i32 size, i32& cell, std::int16_t& weight) {
  const float f = unit(c) * float(size - 1);
  const i32 whole = i32(f);
  cell = whole < size - 2 ? whole : size - 2;
  const i32 rounded = i32(((f - float(cell)) * 32768.0f + 0x1p23f) - 0x1p23f);
  weight = std::int16_t(rounded < 32767 ? rounded : 32767);
}

// A byte's cell: f = byte · (size − 1) / 255 lies in cell ⌊f⌋, at most size − 2. ⌊f / 255⌋ by
// additions and shifts, exact for every f below 65 535 (f is at most 255 · 180).
template <typename Int>
[[gnu::always_inline]] inline Int cell_of_byte(Int byte, Int steps, Int last) {
  const auto f = Int(byte * steps);
  const auto sum = Int(f + 1 + (f >> 8));  // below 65 536: narrow lanes suffice
  const auto whole = Int(sum >> 8);
  return whole < last ? whole : last;
}

// The cells of n pixels from their bytes, for the LUT alone: the weights of each byte in 16-bit
// integers, (f − cell) · 32 768 being the remainder r = byte · (size − 1) − cell · 255 times 128.5
// (alpha's is never read); then each pixel's offset in 32-bit ones. Each loop runs over
// consecutive values, so that it vectorises.
[[gnu::always_inline]] inline void cells_of_bytes_body(const std::uint8_t* __restrict pixels, std::size_t n,
                                                       const LutLattice& lattice, Cells& cells) {
  const FixedLattice& fixed = *lattice.fixed;
  const auto steps = std::uint16_t(lattice.size - 1), last = std::uint16_t(lattice.size - 2);
  std::int16_t* __restrict weight = cells.weight;
  for (std::size_t j = 0; j < 4 * n; ++j) {
    const std::uint16_t byte = pixels[j];
    const auto rest = std::uint16_t(byte * steps - cell_of_byte(byte, steps, last) * 255);
    weight[j] = std::int16_t((rest << 7) + (rest >> 1));
  }
  const u32 steps_green = u32(fixed.steps[1]), steps_blue = u32(fixed.steps[2]);
  const int unit_shift = fixed.unit_shift;
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(pixels + i * 4);
    const u32 red = cell_of_byte<u32>(p & 0xFF, steps, last),
              green = cell_of_byte<u32>((p >> 8) & 0xFF, steps, last),
              blue = cell_of_byte<u32>((p >> 16) & 0xFF, steps, last);
    cells.offset[i] = i32((blue * steps_blue + green * steps_green + red) << unit_shift);  // steps[0] is 1
  }
}

ZELVAN_KERNEL_VERSIONS(cells_of_bytes,
                       (const std::uint8_t* pixels, std::size_t n, const LutLattice& lattice, Cells& cells),
                       cells_of_bytes_body(pixels, n, lattice, cells))

// The cells of n pixels from their bytes by each channel's share, for a per-channel correction
// and the LUT.
void cells_of_corrected_bytes(const std::uint8_t* pixels, std::size_t n, const ByteCells& shares,
                              Cells& cells) {
  for (std::size_t i = 0; i < n; ++i) {
    const u32 p = load_pixel(pixels + i * 4);
    const u32 r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    cells.offset[i] = shares.offset[0][r] + shares.offset[1][g] + shares.offset[2][b];
    const std::uint64_t weights = shares.weights[0][r] | shares.weights[1][g] | shares.weights[2][b];
    std::memcpy(cells.weight + 4 * i, &weights, sizeof weights);
  }
}

// The cells of n pixels from the planes of the correction before the LUT, which they are first
// put through.
[[gnu::always_inline]] inline void cells_of_planes_body(const std::uint8_t* pixels, std::size_t n,
                                                        const Plan& plan, Planes& planes, Cells& cells) {
  planes_of(pixels, n, plan, planes);
  const FixedLattice& lattice = *plan.lattice->fixed;
  const i32 size = i32(plan.lattice->size), steps_green = lattice.steps[1], steps_blue = lattice.steps[2];
  const int unit_shift = lattice.unit_shift;
  for (std::size_t i = 0; i < n; ++i) {
    i32 red, green, blue;
    cell_of_value(planes.c[0][i], size, red, cells.weight[4 * i + 0]);
    cell_of_value(planes.c[1][i], size, green, cells.weight[4 * i + 1]);
    cell_of_value(planes.c[2][i], size, blue, cells.weight[4 * i + 2]);
    cells.weight[4 * i + 3] = 0;
    cells.offset[i] = (blue * steps_blue + green * steps_green + red) << unit_shift;  // steps[0] is 1
  }
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(cells_of_planes,
                                  (const std::uint8_t* pixels, std::size_t n, const Plan& plan,
                                   Planes& planes, Cells& cells),
                                  cells_of_planes_body(pixels, n, plan, planes, cells))

// Whether the first `count` pixels of `cells` lie in scattered cells: more than half of 32
// pixels sampled along them lie in another cell than their right neighbour.
bool scattered(const Cells& cells, std::size_t count) {
  constexpr std::size_t samples = 32;
  if (count < 2 * samples) return false;
  std::size_t apart = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t i = k * (count - 1) / samples;
    apart += cells.offset[i] != cells.offset[i + 1];
  }
  return apart > samples / 2;
}

// The blends of this processor.
Blends blends() {
#if defined(__x86_64__)
  if (takes_avx2()) return avx2_blends;
#endif
  return {blend_one_by_one, blend_one_by_one};
}

}  // namespace

ByteCells byte_cells(const LutLattice& lattice, const ChannelValues& values) {
  const FixedLattice& fixed = *lattice.fixed;
  const i32 size = i32(lattice.size);
  ByteCells shares;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t v = 0; v < 256; ++v) {
      i32 cell;
      std::int16_t weight;
      cell_of_value(values[k][v], size, cell, weight);
      shares.offset[k][v] = (cell * fixed.steps[k]) << fixed.unit_shift;
      shares.weights[k][v] = std::uint64_t(std::uint16_t(weight)) << (16 * k);
    }
  return shares;
}

void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan) {
  const FixedLattice& lattice = *plan.lattice->fixed;
  const Blends blends = color_kernels::blends();
  const auto bytes_to_cells = cells_of_bytes.widest();
  const auto planes_to_cells = cells_of_planes.widest();
  const bool from_bytes = plan.cells || !plan.correct;
  Planes planes;
  Cells cells;
  // From the bytes, cells are taken for longer runs than the planes' chunks: a run's first
  // pixels are blended before their cells' lines could be fetched ahead.
  const std::size_t step = from_bytes ? cells_chunk : chunk;
  for (std::size_t start = 0; start < width; start += step) {
    const std::size_t n = std::min(step, width - start);
    const std::uint8_t* pixels = from_row + start * 4;
    std::uint8_t* out = to_row + start * 4;
    if (plan.cells)
      cells_of_corrected_bytes(pixels, n, *plan.cells, cells);
    else if (!plan.correct)
      bytes_to_cells(pixels, n, *plan.lattice, cells);
    else
      planes_to_cells(pixels, n, plan, planes, cells);
    // The four-pixel group of the last pixels is filled up with the lattice's first cell.
    const std::size_t whole = n & ~std::size_t{3};
    for (std::size_t i = n; i < ((n + 3) & ~std::size_t{3}); ++i) {
      cells.offset[i] = 0;
      std::fill_n(cells.weight + 4 * i, 4, std::int16_t{0});
    }
    const Blend blend = scattered(cells, whole) ? blends.far : blends.near;
    blend(cells, 0, whole, lattice, pixels, out);
    if (whole == n) continue;
    // The last one to three pixels through a copy, as four.
    std::uint8_t tail[16] = {};
    std::memcpy(tail, pixels + whole * 4, (n - whole) * 4);
    blend(cells, whole, 4, lattice, tail, tail);
    std::memcpy(out + whole * 4, tail, (n - whole) * 4);
  }
}

}  // namespace zelvan::studio::color_kernels
