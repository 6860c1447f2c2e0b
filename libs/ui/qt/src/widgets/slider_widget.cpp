/*
 * Lets the user pick a number from a range by pressing or dragging along a rail. Pointer positions
 * become values in value_at() and go out as change messages, while painting reads the element's
 * own value, so the handle moves only once the element is updated. last_sent_ keeps a drag from
 * repeating the same value.
 */
#include "widgets/slider_widget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "text.hpp"
#include "widgets/control_metrics.hpp"

namespace zelvan::ui {
namespace {

constexpr float rail_thickness = 4;     // thickness of a slider's rail
constexpr float handle_length = 14;  // length of a slider's handle along the rail

}  // namespace

SliderWidget::SliderWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

float SliderWidget::value_at(QPointF point) const {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  // The handle's centre travels between half a handle from either end.
  float length = float(n.vertical ? height() : width()) - handle_length;
  // Vertical sliders grow upwards, while Y grows downwards.
  float along = n.vertical ? float(height() - point.y()) : float(point.x());
  // A slider no longer than its handle has no travel and gives the minimum.
  float t = length > 0 ? std::clamp((along - handle_length / 2) / length, 0.f, 1.f) : 0.f;
  float value = n.min + t * (n.max - n.min);
  // Steps count from the minimum. At width 114 and x 57, t is 0.5; with range 0 to 10 and step 3
  // the value 5 snaps to 6.
  if (n.step > 0) value = n.min + std::round((value - n.min) / n.step) * n.step;
  // Snapping can pass the end: 10 with step 4 rounds to 12 and is brought back to 10.
  return std::clamp(value, n.min, n.max);
}

void SliderWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  const auto& ext = context().theme().extended;
  float t = fraction(n.value, n.min, n.max);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  float length = float(n.vertical ? height() : width()) - handle_length;
  // Uses the same half-handle margin as value_at(), so the handle is drawn where a press would
  // give its value: t 0.5 at width 114 puts it at 57.
  float centre = handle_length / 2 + t * length;  // from the start of the value axis
  float cross = float(n.vertical ? width() : height()) / 2;
  QRectF rail, filled, handle;
  if (n.vertical) {
    rail = QRectF(cross - rail_thickness / 2, handle_length / 2, rail_thickness, length);
    filled = QRectF(rail.left(), height() - centre, rail_thickness, centre - handle_length / 2);
    handle = QRectF(cross - 8, height() - centre - handle_length / 2, 16, handle_length);
  } else {
    rail = QRectF(handle_length / 2, cross - rail_thickness / 2, length, rail_thickness);
    filled = QRectF(handle_length / 2, rail.top(), centre - handle_length / 2, rail_thickness);
    handle = QRectF(centre - handle_length / 2, cross - 8, handle_length, 16);
  }
  p.setBrush(to_qcolor(ext.background.strong.color));
  p.drawRoundedRect(rail, 2, 2);
  p.setBrush(to_qcolor(ext.primary.base.color));
  p.drawRoundedRect(filled, 2, 2);
  paint_box(p, handle, ext.primary.base.color, Border{ext.primary.strong.color, 1, 3});
}

void SliderWidget::drag_to(QPointF point) {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  float value = value_at(point);
  if (value == last_sent_) return;
  last_sent_ = value;
  context().send(mounted(), n.on_change(value));
}

void SliderWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  dragging_ = true;
  // Starting from the element's value means a press that does not change it sends no change
  // message.
  last_sent_ = as<detail::SliderNode>(*mounted().node).value;
  drag_to(e->position());
}

void SliderWidget::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) drag_to(e->position());
}

void SliderWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) {
    e->ignore();
    return;
  }
  dragging_ = false;
  const auto& n = as<detail::SliderNode>(*mounted().node);
  // Sent after any left-button drag, even one that changed nothing.
  if (n.on_release) context().send(mounted(), n.on_release);
}

}  // namespace zelvan::ui
