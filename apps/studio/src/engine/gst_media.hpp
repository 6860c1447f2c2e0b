#pragma once
// The engine's media on GStreamer: MediaInput over zelvan::media::InputRuntime, MediaOutput
// over zelvan::media::Output and MediaHeadphones over the headphone pipeline.
#include <memory>

#include "zelvan/studio/media.hpp"

namespace zelvan::studio {

// The one GStreamer-backed Media; GStreamer must be initialised before it starts anything.
std::shared_ptr<Media> gstreamer_media();

}  // namespace zelvan::studio
