/*
 * Holds what the element widgets share: drawing a box and finding the text colour set by an
 * enclosing element.
 */
#include "widgets/element_widget.hpp"

#include <QPainter>

#include "text.hpp"

namespace zelvan::ui {

void paint_box(QPainter& p, const QRectF& rect, const std::optional<Color>& background,
               const Border& border) {
  if (!background && border.width <= 0) return;
  p.setRenderHint(QPainter::Antialiasing, border.radius > 0);
  // A pen is centred on its path, so moving in by half its width keeps the stroke inside: width 4
  // moves each edge by 2.
  float inset = border.width / 2;
  QRectF r = rect.adjusted(inset, inset, -inset, -inset);
  // Limited to half the shorter side: a 40 by 10 box gets at most 5.
  float radius = std::min<float>(border.radius, std::min(r.width(), r.height()) / 2);
  p.setBrush(background ? QBrush(to_qcolor(*background)) : Qt::NoBrush);
  if (border.width > 0)
    p.setPen(QPen(to_qcolor(border.color), border.width));
  else
    p.setPen(Qt::NoPen);
  if (radius > 0)
    p.drawRoundedRect(r, radius, radius);
  else
    p.drawRect(r);
}

QColor inherited_text_color(const ElementWidget& w) {
  // Starts at the parent, so the colour w itself sets is not considered.
  for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
    if (auto* e = dynamic_cast<ElementWidget*>(p))
      if (auto c = e->text_color()) return *c;
  }
  return to_qcolor(w.context().theme().palette.text);
}

ElementWidget::ElementWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : QWidget(parent), mounted_(&mounted), context_(context) {
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace zelvan::ui
