/*
 * Paints a container's background and border from a stored style and offers its text colour to the
 * elements inside. When opaque, it also keeps mouse and wheel events to itself.
 */
#include "widgets/box_widget.hpp"

#include <QEvent>
#include <QPainter>

#include "text.hpp"

namespace zelvan::ui {

BoxWidget::BoxWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

void BoxWidget::set_style(const ContainerStyle& style) {
  style_ = style;
  update();
}

void BoxWidget::set_opaque(bool opaque) { opaque_ = opaque; }

std::optional<QColor> BoxWidget::text_color() const {
  if (style_.text_color) return to_qcolor(*style_.text_color);
  return std::nullopt;
}

void BoxWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_box(p, rect(), style_.background, style_.border);
}

bool BoxWidget::event(QEvent* e) {
  // The base runs first so its usual handling still happens. Accepting afterwards matters because
  // QWidget's default mouse handlers ignore the event, which would pass it to the parent.
  bool handled = QWidget::event(e);
  if (opaque_) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        e->accept();
        return true;
      default:
        break;
    }
  }
  return handled;
}

}  // namespace zelvan::ui
