#pragma once
// Colour correction alone at a saturation other than 1, from bytes to bytes.
#include <cstddef>
#include <cstdint>

#include "engine/effects/color_power.hpp"

namespace zelvan::studio::color_kernels {

// Colour correction alone, at a saturation other than 1, in one pass from bytes to bytes. The
// steps before the clamp are one linear map, c = byte · own + luma' · luma_weight + offset, with
// luma' the BT.709 sum of the bytes and all scales folded into the factors; the power's lines
// are scaled to bytes, with the rounding's half, so a truncation gives the byte.
struct Grade {
  float luma[3];  // BT.709 weight · gain / 255
  float own[3];   // gain / 255 · saturation · contrast
  float luma_weight;  // (1 − saturation) · contrast
  float offset;       // 0.5 − 0.5 · contrast + brightness
  const BinadePower* binades;  // to bytes, where the exponent has that form
  const PowerTable* power;     // the same, where it has not
};

using GradeRow = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t, const Grade&);

// The row of the widest vectors this processor runs for `grade`.
GradeRow grade_row_for(const Grade& grade);

}  // namespace zelvan::studio::color_kernels
