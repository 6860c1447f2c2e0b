#include "widgets/tooltip_widget.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "text.hpp"

namespace zelvan::ui {

// The tip itself: a box over everything else in the window, passing the pointer through.
class TipBubble final : public QWidget {
 public:
  TipBubble(QWidget* window, TooltipWidget& owner) : QWidget(window), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Sizes the tip for its text and puts it beside its element, inside the window.
  void place() {
    const auto& n = as<detail::TooltipNode>(*owner_.mounted().node);
    QWidget* window = parentWidget();
    float room = std::max(0.f, float(window->width()) - n.padding.horizontal());
    TextBox box = measure_text(QString::fromStdString(n.tip), n.text_size, Wrapping::Word, room);
    QSize size(int(std::ceil(box.width + n.padding.horizontal())),
               int(std::ceil(box.height + n.padding.vertical())));
    QRect anchor(owner_.mapTo(window, QPoint(0, 0)), owner_.size());
    int x = anchor.center().x() - size.width() / 2;
    int gap = int(std::lround(n.gap));
    int y = n.position == TooltipPosition::Bottom ? anchor.bottom() + 1 + gap
                                                  : anchor.top() - gap - size.height();
    x = std::clamp(x, 0, std::max(0, window->width() - size.width()));
    y = std::clamp(y, 0, std::max(0, window->height() - size.height()));
    setGeometry(QRect(QPoint(x, y), size));
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& n = as<detail::TooltipNode>(*owner_.mounted().node);
    const Theme& theme = owner_.context().theme();
    ContainerStyle look = n.style ? n.style(theme)
                                  : ContainerStyle{.text_color = theme.extended.background.weak.text,
                                                   .background = theme.extended.background.weak.color,
                                                   .border = Border{transparent_black, 0, 2}};
    QPainter p(this);
    paint_box(p, rect(), look.background, look.border);
    QRectF inner = QRectF(rect()).adjusted(n.padding.left, n.padding.top, -n.padding.right,
                                           -n.padding.bottom);
    paint_text(p, inner, QString::fromStdString(n.tip), n.text_size, Wrapping::Word, Align::Start,
               Align::Start, to_qcolor(look.text_color.value_or(theme.palette.text)));
  }

 private:
  TooltipWidget& owner_;
};

TooltipWidget::TooltipWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

TooltipWidget::~TooltipWidget() { delete bubble_; }

QWidget* TooltipWidget::bubble() const { return bubble_; }

void TooltipWidget::show_tip() {
  if (!bubble_) bubble_ = new TipBubble(window(), *this);
  bubble_->place();
  bubble_->show();
}

void TooltipWidget::hide_tip() { delete bubble_; }

void TooltipWidget::refresh() {
  if (bubble_) bubble_->place();
}

void TooltipWidget::enterEvent(QEnterEvent*) { show_tip(); }
void TooltipWidget::leaveEvent(QEvent*) { hide_tip(); }
void TooltipWidget::hideEvent(QHideEvent*) { hide_tip(); }

}  // namespace zelvan::ui
