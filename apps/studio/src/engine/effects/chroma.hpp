#pragma once
// Chroma key of an input's picture.
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// Pixels near the key colour in the Cb/Cr plane (BT.709) become transparent, with a soft edge
// beyond the similarity distance; on the pixels that stay, the key's dominant channel (green,
// or blue for a bluer key) is pulled toward the mean of the other two by `spill`.
void chroma(picture::Frame& frame, const ChromaKey& key);

// The same from `source` into `frame`, a picture of the same size (or `source` itself).
void chroma(const picture::Frame& source, picture::Frame& frame, const ChromaKey& key);

}  // namespace zelvan::studio
