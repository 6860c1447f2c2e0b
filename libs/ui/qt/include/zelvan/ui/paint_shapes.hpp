#pragma once
// Painting a canvas program's shapes with Qt: the canvas widget paints its program's picture
// with it, and a test can paint a program into an image of its own the same way.
#include <span>

#include "zelvan/ui/canvas.hpp"

class QPainter;

namespace zelvan::ui {

// Paints the shapes in order, in the painter's coordinates (the canvas's own); pictures are
// smoothly scaled straight from their shared pixels.
void paint_shapes(QPainter& painter, std::span<const canvas::Shape> shapes);

}  // namespace zelvan::ui
