#include "zelvan/ui/paint_shapes.hpp"

#include <QPainter>

#include "zelvan/ui/picture_image.hpp"

namespace zelvan::ui {
namespace {

QColor q_color(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
QRectF q_rect(const canvas::Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }
QPen q_pen(const Color& c, float width) {
  return QPen(QBrush(q_color(c)), width, Qt::SolidLine, Qt::FlatCap);
}

void paint(QPainter& p, const canvas::Shape& shape) {
  if (const auto* line = std::get_if<canvas::Line>(&shape)) {
    p.setPen(q_pen(line->color, line->width));
    p.drawLine(QPointF(line->from.x, line->from.y), QPointF(line->to.x, line->to.y));
  } else if (const auto* outline = std::get_if<canvas::Outline>(&shape)) {
    p.setPen(q_pen(outline->color, outline->width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(q_rect(outline->rect));
  } else if (const auto* fill = std::get_if<canvas::Fill>(&shape)) {
    p.fillRect(q_rect(fill->rect), q_color(fill->color));
  } else if (const auto* image = std::get_if<canvas::Image>(&shape)) {
    const QImage picture = picture_image(image->picture);
    if (!picture.isNull()) p.drawImage(q_rect(image->rect), picture);
  }
}

}  // namespace

void paint_shapes(QPainter& painter, std::span<const canvas::Shape> shapes) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const canvas::Shape& shape : shapes) paint(painter, shape);
}

}  // namespace zelvan::ui
