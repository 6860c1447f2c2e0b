#include "zelvan/ui/frame_image.hpp"

#include <QPainter>

#include "zelvan/ui/picture_image.hpp"

namespace zelvan::ui {

void frame_image(QPainter& painter, const ImageHandle& image, canvas::Rect target) {
  const QImage pixels = picture_image(image.picture());
  if (pixels.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(target.x, target.y, target.width, target.height), pixels);
}

}  // namespace zelvan::ui
