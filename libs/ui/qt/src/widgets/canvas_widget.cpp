/*
 * Hosts a canvas program: turns Qt mouse and wheel events into canvas events, feeds them to the
 * program together with its per-widget state, and paints the shapes it returns. Each handler first
 * brings cursor_ up to date and then calls handle(), which runs the update, schedules a repaint,
 * sets the pointer shape and sends any message. The state is made on first use, by painting or by
 * an event, whichever comes first.
 */
#include "widgets/canvas_widget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "zelvan/ui/paint_shapes.hpp"

namespace zelvan::ui {
namespace {

Qt::CursorShape cursor_shape(canvas::Interaction i) {
  switch (i) {
    case canvas::Interaction::Idle: return Qt::ArrowCursor;
    case canvas::Interaction::Pointer: return Qt::PointingHandCursor;
    case canvas::Interaction::Crosshair: return Qt::CrossCursor;
    case canvas::Interaction::Grab: return Qt::OpenHandCursor;
    case canvas::Interaction::Grabbing: return Qt::ClosedHandCursor;
    case canvas::Interaction::ResizeHorizontal: return Qt::SizeHorCursor;
    case canvas::Interaction::ResizeVertical: return Qt::SizeVerCursor;
    case canvas::Interaction::ResizeDiagonalUp: return Qt::SizeBDiagCursor;
    case canvas::Interaction::ResizeDiagonalDown: return Qt::SizeFDiagCursor;
  }
  return Qt::ArrowCursor;
}

canvas::Button canvas_button(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return canvas::Button::Left;
    case Qt::RightButton: return canvas::Button::Right;
    case Qt::MiddleButton: return canvas::Button::Middle;
    default: return canvas::Button::Other;
  }
}

canvas::Modifiers canvas_modifiers(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
          m.testFlag(Qt::AltModifier), m.testFlag(Qt::MetaModifier)};
}

canvas::Point canvas_point(QPointF p) { return {float(p.x()), float(p.y())}; }

}  // namespace

CanvasWidget::CanvasWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  // Without tracking, Qt reports moves only while a button is held, and the program would miss
  // plain hovering.
  setMouseTracking(true);
}

const detail::CanvasNode::Program& CanvasWidget::program() const {
  // Looked up through the mounted record on each call and not kept, so a replaced element's
  // program is the one used.
  return *as<detail::CanvasNode>(*mounted().node).program;
}

void* CanvasWidget::state() {
  const auto& p = program();
  // state_ is tested first because state_type_ is null until a state exists. A new program with
  // the same state type carries on with the old state.
  if (!state_ || *state_type_ != p.state_type()) {
    state_ = p.make_state();
    state_type_ = &p.state_type();
  }
  return state_.get();
}

// The origin is zero because event positions and painting both use the widget's own coordinates.
canvas::Rect CanvasWidget::bounds() const { return {0, 0, float(width()), float(height())}; }

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_shapes(p, program().draw(state(), bounds(), canvas::Cursor{cursor_}));
}

void CanvasWidget::handle(QEvent* e, canvas::Event event) {
  auto [message, captured] = program().update(state(), event, bounds(), canvas::Cursor{cursor_});
  // An event the program did not capture is left ignored, so Qt can offer a press or wheel turn to
  // the parent widget.
  e->setAccepted(captured);
  // The state may have changed what is drawn and how the pointer looks.
  update();
  follow_interaction();
  // Sent last, when the accepted flag, the repaint and the pointer shape are already settled.
  if (message) context().send(mounted(), message);
}

void CanvasWidget::follow_interaction() {
  setCursor(cursor_shape(program().mouse_interaction(state(), bounds(), canvas::Cursor{cursor_})));
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
  cursor_ = canvas_point(e->position());
  handle(e, {canvas::ButtonPressed{canvas_button(e->button())}, *cursor_, canvas_modifiers(e->modifiers())});
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
  cursor_ = canvas_point(e->position());
  handle(e, {canvas::ButtonReleased{canvas_button(e->button())}, *cursor_, canvas_modifiers(e->modifiers())});
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
  cursor_ = canvas_point(e->position());
  handle(e, {canvas::CursorMoved{}, *cursor_, canvas_modifiers(e->modifiers())});
}

void CanvasWidget::wheelEvent(QWheelEvent* e) {
  cursor_ = canvas_point(e->position());
  canvas::WheelScrolled wheel;
  // The last field tells pixels from notches: a pixel delta of (0, -15) becomes {0, -15, true},
  // while an angle delta of (0, -240) becomes {0, -2, false}.
  if (!e->pixelDelta().isNull()) {
    wheel = {float(e->pixelDelta().x()), float(e->pixelDelta().y()), true};
  } else {
    // One notch of a mouse wheel is 120 eighths of a degree.
    wheel = {e->angleDelta().x() / 120.f, e->angleDelta().y() / 120.f, false};
  }
  handle(e, {wheel, *cursor_, canvas_modifiers(e->modifiers())});
}

void CanvasWidget::enterEvent(QEnterEvent* e) {
  cursor_ = canvas_point(e->position());
  handle(e, {canvas::CursorEntered{}, *cursor_, canvas_modifiers(e->modifiers())});
}

void CanvasWidget::leaveEvent(QEvent* e) {
  // A leave event carries no position, so the last known one is saved before cursor_ is emptied;
  // the program then sees the pointer as gone.
  canvas::Point last = cursor_.value_or(canvas::Point{});
  cursor_.reset();
  handle(e, {canvas::CursorLeft{}, last, {}});
}

}  // namespace zelvan::ui
