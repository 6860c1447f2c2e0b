#pragma once
// Chroma key of an input's picture, in place.
#include "zelvan/studio/effects_settings.hpp"
#include "zelvan/media/frame.hpp"

namespace zelvan::studio {

// Pixels near the key colour in the Cb/Cr plane (BT.709) become transparent, with a soft edge
// beyond the similarity distance; on the pixels that stay, the key's dominant channel (green,
// or blue for a bluer key) is pulled toward the mean of the other two by `spill`.
void chroma(media::Frame& frame, const ChromaKey& key);

}  // namespace zelvan::studio
