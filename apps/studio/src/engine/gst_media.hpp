#pragma once
// The engine's media on GStreamer: MediaInput over zelvan::media::InputRuntime and MediaOutput
// over zelvan::media::Output.
#include <memory>

#include "engine/media.hpp"

namespace zelvan::studio {

// The one GStreamer-backed Media; GStreamer must be initialised before it starts anything.
std::shared_ptr<Media> gstreamer_media();

}  // namespace zelvan::studio
