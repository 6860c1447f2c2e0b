#pragma once
// Colour correction and 3D LUT lookup of an input's picture; alpha is untouched.
#include "engine/effects/lut.hpp"
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// Applies the correction when it is enabled (gain, saturation about the BT.709 luma, contrast
// about mid-grey, brightness, clamp, gamma), then the LUT when one is given (trilinear).
// Agrees with the plain per-pixel float rule to within 1 in each byte (the power and the blend
// are computed in a form that vectorises, not to the last bit).
void color(picture::Frame& frame, const ColorCorrection& correction, const LutLattice* lut);

// The same from `source` into `frame`, a picture of the same size (or `source` itself): the
// first effect on an input's picture reads the input's own and writes the new one.
void color(const picture::Frame& source, picture::Frame& frame, const ColorCorrection& correction,
           const LutLattice* lut);

}  // namespace zelvan::studio
