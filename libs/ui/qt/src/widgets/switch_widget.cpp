#include "widgets/switch_widget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "text.hpp"
#include "widgets/control_metrics.hpp"

namespace zelvan::ui {

using detail::Kind;

SwitchWidget::SwitchWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setCursor(Qt::PointingHandCursor);
}

void SwitchWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::SwitchNode>(*mounted().node);
  const Theme& theme = context().theme();
  const auto& ext = theme.extended;
  float size = mark_size(n), width = mark_width(n);
  float top = (height() - size) / 2;
  QRectF mark(0, top, width, size);
  bool enabled = bool(n.on_toggle);
  float alpha = enabled ? 1.f : 0.5f;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (n.kind == Kind::Checkbox) {
    Color fill = n.checked ? ext.primary.base.color : ext.background.base.color;
    paint_box(p, mark, fill.scale_alpha(alpha), Border{ext.primary.base.color.scale_alpha(alpha), 1, 2});
    if (n.checked) {
      QPen pen(to_qcolor(ext.primary.base.text.scale_alpha(alpha)), std::max(1.5f, size / 8));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      QPolygonF tick{{mark.left() + size * 0.22, mark.top() + size * 0.52},
                     {mark.left() + size * 0.42, mark.top() + size * 0.72},
                     {mark.left() + size * 0.78, mark.top() + size * 0.3}};
      p.drawPolyline(tick);
    }
  } else {
    Color track = n.checked ? ext.primary.base.color : ext.background.strong.color;
    paint_box(p, mark, track.scale_alpha(alpha), Border{transparent_black, 0, size / 2});
    float knob = size - 4;
    float x = n.checked ? width - 2 - knob : 2;
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(ext.background.base.color.scale_alpha(alpha)));
    p.drawEllipse(QRectF(x, top + 2, knob, knob));
  }
  if (!n.label.empty()) {
    QColor color = inherited_text_color(*this);
    color.setAlphaF(color.alphaF() * alpha);
    QRectF label(width + n.spacing, 0, this->width() - width - n.spacing, height());
    paint_text(p, label, QString::fromStdString(n.label),
               text_pixels(n.text_size, context().default_text_size()), Wrapping::None,
               Align::Start, Align::Center, color);
  }
}

void SwitchWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !as<detail::SwitchNode>(*mounted().node).on_toggle) e->ignore();
}

void SwitchWidget::mouseReleaseEvent(QMouseEvent* e) {
  const auto& n = as<detail::SwitchNode>(*mounted().node);
  if (e->button() != Qt::LeftButton || !n.on_toggle) {
    e->ignore();
    return;
  }
  if (rect().contains(e->position().toPoint())) context().send(mounted(), n.on_toggle(!n.checked));
}

}  // namespace zelvan::ui
