#pragma once
// A shared frame as the interface layer's picture, without copying its pixels: the picture
// keeps the frame alive. For code that links both the media library and zelvan-ui-core.
#include "zelvan/media/frame.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::media {

// An empty picture for no frame.
inline ui::Picture ui_picture(SharedFrame frame) {
  if (!frame) return {};
  const Frame& f = *frame;
  return ui::Picture{f.width, f.height, f.data.data(), std::move(frame)};
}

}  // namespace zelvan::media
