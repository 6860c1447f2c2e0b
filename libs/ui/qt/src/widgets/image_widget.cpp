/*
 * Shows a picture, converting it only when the handle's id changes and scaling it at paint time.
 * It lets mouse events through to what lies beneath.
 */
#include "widgets/image_widget.hpp"

#include <QPainter>

#include "zelvan/ui/picture_image.hpp"

namespace zelvan::ui {

ImageWidget::ImageWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ImageWidget::show_image(const ImageHandle& handle) {
  if (handle.id() == shown_id_) return false;
  shown_id_ = handle.id();
  picture_ = picture_image(handle.picture());
  update();
  return true;
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  const auto& n = as<detail::ImageNode>(*mounted().node);
  QRectF target = rect();
  if (n.fit == ContentFit::Contain) {
    // Contain keeps the proportions and centres the result: a 200 by 100 picture in a 100 by 100
    // widget is drawn 100 by 50, starting at y 25.
    QSizeF fitted = QSizeF(picture_.size()).scaled(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  }
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, picture_);
}

}  // namespace zelvan::ui
