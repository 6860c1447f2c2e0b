#include "widgets/mouse_area_widget.hpp"

#include <QMouseEvent>

namespace zelvan::ui {

MouseAreaWidget::MouseAreaWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

const detail::MouseAreaNode& MouseAreaWidget::node() const {
  return as<detail::MouseAreaNode>(*mounted().node);
}

bool MouseAreaWidget::send(const AnyMessage& message) {
  if (!message) return false;
  context().send(mounted(), message);
  return true;
}

void MouseAreaWidget::mousePressEvent(QMouseEvent* e) {
  const auto& n = node();
  // A press the area has any use for is its own, so that its release comes here too.
  bool wanted = n.on_press || n.on_release || n.on_double_click;
  if (e->button() != Qt::LeftButton || !wanted) {
    e->ignore();
    return;
  }
  send(n.on_press);
}

void MouseAreaWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !send(node().on_release)) e->ignore();
}

void MouseAreaWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt gives the second press of a double click only as the double click.
  bool pressed = e->button() == Qt::LeftButton && send(node().on_press);
  bool doubled = e->button() == Qt::LeftButton && send(node().on_double_click);
  if (!pressed && !doubled) e->ignore();
}

void MouseAreaWidget::enterEvent(QEnterEvent*) { send(node().on_enter); }
void MouseAreaWidget::leaveEvent(QEvent*) { send(node().on_leave); }

}  // namespace zelvan::ui
