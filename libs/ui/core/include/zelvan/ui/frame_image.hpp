#pragma once
// Drawing a picture from a canvas program without naming Qt: the program's `draw` passes on
// the painter it was given. Defined by the interface's Qt half (zelvan-ui-qt), which every
// program that shows canvases links.
#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::ui {

// Paints the image stretched into `target` (canvas coordinates), smoothly scaled, straight
// from its shared pixels: nothing is copied. An empty image paints nothing.
void frame_image(QPainter& painter, const ImageHandle& image, canvas::Rect target);

}  // namespace zelvan::ui
