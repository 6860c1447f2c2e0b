// The blend of the fixed-point lookup one pixel at a time, for processors without AVX2: the vector
// blends' operations in their order, each 16-bit lane's arithmetic written out (wrapping
// additions, rounding multiplications, saturating sums), so that every width gives the same bytes.
#include <algorithm>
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

// The cell's four pairs of points along red blended along blue, then green, then the pair's two
// points along red; the result rounded to bytes, alpha from `pixel`.
u32 blend(const char* at, const i16* weight, const FixedLattice& lattice, u32 pixel) {
  i16 pair[4][8];
  for (int k = 0; k < 4; ++k) std::memcpy(pair[k], at + lattice.pairs[std::size_t(k)], sizeof pair[k]);
  i16 on_green[8];
  for (int j = 0; j < 8; ++j)
    on_green[j] =
        mix(mix(pair[0][j], pair[2][j], weight[2]), mix(pair[1][j], pair[3][j], weight[2]), weight[1]);
  u32 out = pixel & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const i32 sum = std::clamp(i32(mix(on_green[k], on_green[k + 4], weight[0])) + lattice.offset,
                               i32{-32768}, i32{32767});
    out |= u32(std::clamp(sum >> lattice.shift, i32{0}, i32{255})) << (8 * k);
  }
  return out;
}

}  // namespace

void blend_one_by_one(const Cells& cells, std::size_t first, std::size_t count, const FixedLattice& lattice,
                      const std::uint8_t* from, std::uint8_t* to) {
  const char* points = reinterpret_cast<const char*>(lattice.points.data());
  for (std::size_t i = 0; i < count; ++i) {
    const u32 out = blend(points + cells.offset[first + i], cells.weight + 4 * (first + i), lattice,
                          load_pixel(from + i * 4));
    std::memcpy(to + i * 4, &out, 4);
  }
}

}  // namespace zelvan::studio::color_kernels
