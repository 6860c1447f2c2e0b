/*
 * Paints a rail and, over it, a bar as long as the value's share of the range. It takes no mouse
 * input.
 */
#include "widgets/progress_bar_widget.hpp"

#include <QPainter>

#include "widgets/control_metrics.hpp"

namespace zelvan::ui {

ProgressBarWidget::ProgressBarWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressBarWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::ProgressBarNode>(*mounted().node);
  const auto& ext = context().theme().extended;
  float t = fraction(n.value, n.min, n.max);
  QPainter p(this);
  QRectF all = rect();
  paint_box(p, all, ext.background.strong.color, Border{transparent_black, 0, 2});
  // Y grows downwards, so a vertical bar is pushed down to fill from the bottom: at t 0.25 and
  // height 100 it starts at 75 and is 25 high.
  QRectF bar = n.vertical ? QRectF(0, all.height() * (1 - t), all.width(), all.height() * t)
                          : QRectF(0, 0, all.width() * t, all.height());
  if (t > 0) paint_box(p, bar, ext.primary.base.color, Border{transparent_black, 0, 2});
}

}  // namespace zelvan::ui
