#pragma once
// The LUT in 16-bit fixed point (`FixedLattice`), looked up with AVX2, and with AVX-512 eight
// pixels at a time where the lattice is kept per cell.
#include <cstddef>
#include <cstdint>

#include "engine/effects/color_planes.hpp"

namespace zelvan::studio::color_kernels {

#if defined(__x86_64__)
// A row through the LUT, from its bytes, or from the planes of the correction before it; needs
// AVX2 and a lattice with a fixed-point form.
void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan);
#endif

}  // namespace zelvan::studio::color_kernels
