/*
 * Draws a separator line one pixel thick through the middle of the widget, across or down as the
 * element asks, in a theme colour. Mouse events pass through to what lies beneath.
 */
#include "widgets/rule_widget.hpp"

#include <QPainter>

#include "text.hpp"

namespace zelvan::ui {

RuleWidget::RuleWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RuleWidget::paintEvent(QPaintEvent*) {
  const auto& n = static_cast<const detail::RuleNode&>(*mounted().node);
  QPainter p(this);
  QColor color = to_qcolor(context().theme().extended.background.strong.color);
  if (n.horizontal)
    p.fillRect(QRect(0, height() / 2, width(), 1), color);
  else
    p.fillRect(QRect(width() / 2, 0, 1, height()), color);
}

}  // namespace zelvan::ui
