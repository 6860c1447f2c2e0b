#pragma once
// A 3D colour lookup table read from the text of a `.cube` file. One parsed table is shared
// read-only by every input that names the same file.
#include <array>
#include <cstddef>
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

// A Lut laid out for lookups: four floats per lattice point (the fourth unused), so that a
// point and its neighbour along red are eight consecutive floats, blended as one vector.
struct LutLattice {
  explicit LutLattice(const Lut& lut);

  std::vector<float> points;  // in the table's order
  std::size_t size;
};

}  // namespace zelvan::studio
