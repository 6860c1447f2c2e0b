#pragma once
// A QImage over a picture's own bytes, for the widgets that paint pictures: no pixel is
// copied, and the image keeps the picture's owner alive for as long as it or a copy exists.
#include <QImage>

#include "zelvan/ui/image.hpp"

namespace zelvan::ui {

// Read-only RGBA image of `picture`; a null image for an empty picture.
QImage picture_image(Picture picture);

}  // namespace zelvan::ui
