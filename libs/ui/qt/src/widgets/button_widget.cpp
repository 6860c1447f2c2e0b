/*
 * Draws a button in one of four looks and sends its message on release rather than on press. The
 * event handlers keep the hovered and pressed flags; together with the enabled flag they give the
 * status that picks both the painted look and the text colour.
 */
#include "widgets/button_widget.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "text.hpp"

namespace zelvan::ui {

ButtonWidget::ButtonWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

void ButtonWidget::set_looks(const Looks& looks) {
  looks_ = looks;
  update();
}

void ButtonWidget::set_enabled(bool enabled) {
  enabled_ = enabled;
  // Forgetting the press means its later release sends nothing, even if the button is enabled
  // again in between.
  if (!enabled) pressed_ = false;
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

ButtonStatus ButtonWidget::status() const {
  if (!enabled_) return ButtonStatus::Disabled;
  // A press held while hovered_ is false falls through to Active.
  if (pressed_ && hovered_) return ButtonStatus::Pressed;
  if (hovered_) return ButtonStatus::Hovered;
  return ButtonStatus::Active;
}

std::optional<QColor> ButtonWidget::text_color() const {
  return to_qcolor(looks_[std::size_t(status())].text_color);
}

void ButtonWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const ButtonStyle& look = looks_[std::size_t(status())];
  paint_box(p, rect(), look.background, look.border);
}

void ButtonWidget::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void ButtonWidget::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

void ButtonWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !enabled_) {
    e->ignore();
    return;
  }
  pressed_ = true;
  update();
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) {
    e->ignore();
    return;
  }
  pressed_ = false;
  update();
  const auto& n = static_cast<const detail::ButtonNode&>(*mounted().node);
  // Letting go outside the button cancels the press.
  if (enabled_ && rect().contains(e->position().toPoint()) && n.on_press)
    context().send(mounted(), n.on_press);
}

}  // namespace zelvan::ui
