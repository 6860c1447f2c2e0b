#pragma once
// A QImage over a shared frame's own bytes, for canvas programs that draw pictures: no pixel is
// copied, and the image keeps the frame alive for as long as it or a copy of it exists.
#include <QImage>

#include "zelvan/media/frame.hpp"

namespace zelvan::ui {

// Read-only RGBA image of `frame`; a null image for no frame or an empty one.
QImage frame_image(media::SharedFrame frame);

}  // namespace zelvan::ui
