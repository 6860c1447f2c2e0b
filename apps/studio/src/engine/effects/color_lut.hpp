#pragma once
// The LUT in 16-bit fixed point (`FixedLattice`), looked up with AVX2, with AVX-512 eight pixels
// at a time where the lattice is kept per cell, and one pixel at a time elsewhere.
#include <cstddef>
#include <cstdint>

#include "engine/effects/color_planes.hpp"

namespace zelvan::studio::color_kernels {

// A row through the LUT in fixed point one pixel at a time, giving the bytes of fixed_lut_row;
// needs a lattice with a fixed-point form.
void fixed_lut_pixels(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan);

#if defined(__x86_64__)
// A row through the LUT, from its bytes, or from the planes of the correction before it; needs
// AVX2 and a lattice with a fixed-point form.
void fixed_lut_row(const std::uint8_t* from_row, std::uint8_t* to_row, std::size_t width, const Plan& plan);
#endif

}  // namespace zelvan::studio::color_kernels
