#pragma once
// Zoom, pan and crop of an input's picture.
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// True when the view changes nothing visible: zoom, x and y within 0.001 of 1, 0.5 and 0.5 and
// every crop value at most 0.001 (a crop that is not a number is not the identity).
bool view_is_identity(const View& view);

// Fills `out` (the source's size, bytes left from earlier use) with the visible window stretched
// over the uncropped area by nearest-neighbour sampling; the cropped margins are transparent.
void view(const picture::Frame& source, const View& view, picture::Frame& out);

}  // namespace zelvan::studio
