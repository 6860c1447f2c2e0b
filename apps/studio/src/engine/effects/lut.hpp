#pragma once
// A 3D colour lookup table read from the text of a `.cube` file. One parsed table is shared
// read-only by every input that names the same file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::studio {

struct Lut {
  // Output red, green, blue per lattice point, red index fastest, then green, then blue:
  // the entry for lattice indices (r, g, b) is at r + size·g + size²·b.
  std::vector<std::array<float, 3>> table;
  // Lattice points per axis; at least 2, and table holds exactly size³ entries.
  std::size_t size = 0;

  // Reads the text of a `.cube` file. Keywords other than LUT_3D_SIZE are ignored (the input
  // domain is always 0..1), data lines that do not hold exactly three numbers are skipped,
  // and entry values are kept as written (clamping happens when a pixel is written). A data
  // line holding nan, infinity or a number beyond float's range fails the file with its line
  // number.
  // Memory stays proportional to the text, whatever size the file claims.
  static Result<Lut> parse(std::string_view text);

  friend bool operator==(const Lut&, const Lut&) = default;
};

// Allocates on cache-line boundaries, so that a cell's corners share one line.
template <typename T>
struct LineAligned {
  using value_type = T;
  static constexpr std::align_val_t line{64};
  LineAligned() = default;
  template <typename U>
  LineAligned(const LineAligned<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), line)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, line); }
  friend bool operator==(const LineAligned&, const LineAligned&) = default;
};

// The lattice in 16-bit fixed point, for the vector lookup: four values per point (red, green,
// blue, then one that blends to 0), so that a point and its neighbour along red are one
// 128-bit lane. A value v is stored as (v − middle) · 255 · 2^shift, middle the centre of the
// entries' range; a blend of them plus `offset` = (middle · 255 + ½) · 2^shift, shifted right
// by `shift`, is the byte the entry rounds to. `shift` is the largest (at most 7) that keeps any
// two entries' difference in 16 bits; the rounding error is then at most 2^−(shift + 1) of a
// byte per value.
//
// A pixel blends the eight corners of its cell, four pairs along red. Where the lattice is small
// enough, `points` holds them per cell (red fastest, then green, then blue), each cell's pairs
// (green, blue) = (0, 0), (1, 0), (0, 1), (1, 1) in one 64-byte line, so that a lookup reads one
// line instead of four: in a picture of unrelated colours the lookups are bound by the lines
// they bring in. Otherwise it holds the points in the table's order.
struct FixedLattice {
  std::vector<std::int16_t, LineAligned<std::int16_t>> points;
  int shift;
  std::int16_t offset;
  // A cell lies (red · steps[0] + green · steps[1] + blue · steps[2]) << unit_shift bytes into
  // `points`, its four pairs `pairs` bytes on from there.
  std::array<std::int32_t, 3> steps;
  int unit_shift;
  std::array<std::int32_t, 4> pairs;

  // None where the fixed point would lose more than a sixteenth of a byte (entries spread over
  // more than 8), the offset does not fit, or the lattice is too large for 16-bit cell indices.
  static std::optional<FixedLattice> of(const Lut& lut);
};

// A Lut laid out for lookups: four floats per lattice point (the fourth unused), so that a
// point and its neighbour along red are eight consecutive floats, blended as one vector; and
// the same in fixed point where that form holds it.
struct LutLattice {
  explicit LutLattice(const Lut& lut);

  std::vector<float> points;  // in the table's order
  std::size_t size;
  std::optional<FixedLattice> fixed;
};

}  // namespace zelvan::studio
