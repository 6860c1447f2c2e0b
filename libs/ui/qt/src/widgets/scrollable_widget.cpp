/*
 * Scrolls a content widget by moving it inside a smaller view, with an overlaid bar to show and
 * drag the position. Wheel turns and bar drags go through scroll_to(), while layout and resizing
 * go straight to place(). Both end in place(), which clamps the offset, moves the content, updates
 * the bar and reports the viewport if it changed. The bar keeps no offset of its own but reads the
 * owner's.
 */
#include "widgets/scrollable_widget.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "text.hpp"

namespace zelvan::ui {

class ScrollBarWidget final : public QWidget {
 public:
  explicit ScrollBarWidget(ScrollableWidget& owner) : QWidget(&owner), owner_(owner) {}

  void place() {
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    bool show = owner_.max_offset() > 0;
    setVisible(show);
    if (!show) return;
    QRect area = owner_.rect();
    // The rail takes only bar.width from the inner edge, so the margin stays free at the outer
    // edge.
    int thick = int(std::lround(n.bar.width + n.bar.margin));
    setGeometry(owner_.vertical() ? QRect(area.width() - thick, 0, thick, area.height())
                                  : QRect(0, area.height() - thick, area.width(), thick));
    // Keeps the bar above the content, which it overlaps.
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    const Theme& theme = owner_.context().theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF rail = rail_rect(n.bar);
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(theme.extended.background.weak.color));
    p.drawRoundedRect(rail, 2, 2);
    p.setBrush(to_qcolor(dragging_ ? theme.extended.secondary.strong.color
                                   : theme.extended.background.strong.color));
    p.drawRoundedRect(scroller_rect(n.bar), 2, 2);
  }

  void mousePressEvent(QMouseEvent* e) override {
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    QRectF scroller = scroller_rect(n.bar);
    float along = owner_.vertical() ? e->position().y() : e->position().x();
    float start = owner_.vertical() ? scroller.top() : scroller.left();
    float length = owner_.vertical() ? scroller.height() : scroller.width();
    // A press on the rail outside the scroller first brings the scroller under the pointer.
    if (along < start || along > start + length) {
      jump_to(along - length / 2, length);
      start = along - length / 2;
    }
    dragging_ = true;
    // The distance from the scroller's start to the pointer, kept through the drag so the scroller
    // does not jump under it.
    grab_ = along - start;
    update();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    QRectF scroller = scroller_rect(n.bar);
    float along = owner_.vertical() ? e->position().y() : e->position().x();
    jump_to(along - grab_, owner_.vertical() ? scroller.height() : scroller.width());
  }

  void mouseReleaseEvent(QMouseEvent*) override {
    dragging_ = false;
    update();
  }

 private:
  QRectF rail_rect(const Scrollbar& bar) const {
    QRectF r = rect();
    return owner_.vertical() ? QRectF(0, 0, bar.width, r.height())
                             : QRectF(0, 0, r.width(), bar.width);
  }

  QRectF scroller_rect(const Scrollbar& bar) const {
    QRectF rail = rail_rect(bar);
    float track = owner_.vertical() ? rail.height() : rail.width();
    float view = owner_.vertical() ? owner_.height() : owner_.width();
    float content = view + owner_.max_offset();
    // The scroller's share of the track is the view's share of the content, but at least 20 pixels
    // if the track has them. With track and view 200, content 800 gives 50, while content 4000
    // gives 10, raised to 20.
    float length = std::max(track * view / content, std::min(track, 20.f));
    // The offset is spread over the track left free: length 50 on track 200 with offset 300 of 600
    // gives 75.
    float pos = owner_.max_offset() > 0 ? (track - length) * owner_.offset() / owner_.max_offset() : 0;
    float across = (bar.width - bar.scroller_width) / 2;
    return owner_.vertical() ? QRectF(across, pos, bar.scroller_width, length)
                             : QRectF(pos, across, length, bar.scroller_width);
  }

  void jump_to(float scroller_start, float scroller_length) {
    float track = owner_.vertical() ? height() : width();
    float free = track - scroller_length;
    // A scroller that fills the track has nowhere to go, and the division below needs free space.
    if (free <= 0) return;
    // The reverse of the position in scroller_rect(): start 75 of 150 free pixels with a largest
    // offset of 600 gives 300. scroll_to() clamps drags past either end.
    owner_.scroll_to(scroller_start / free * owner_.max_offset());
  }

  ScrollableWidget& owner_;
  bool dragging_ = false;
  float grab_ = 0;
};

ScrollableWidget::ScrollableWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context),
      content_(new QWidget(this)),
      bar_(new ScrollBarWidget(*this)) {
  // Stays hidden until place() finds something to scroll.
  bar_->hide();
}

bool ScrollableWidget::vertical() const {
  return static_cast<const detail::ScrollableNode&>(*mounted().node).direction ==
         ScrollDirection::Vertical;
}

float ScrollableWidget::max_offset() const {
  float view = vertical() ? height() : width();
  float content = vertical() ? content_->height() : content_->width();
  // Zero when the content fits, which also hides the bar.
  return std::max(0.f, content - view);
}

void ScrollableWidget::set_content_size(QSize size) {
  if (content_->size() != size) content_->resize(size);
  place();
}

void ScrollableWidget::scroll_to(float offset) {
  offset_ = std::clamp(offset, 0.f, max_offset());
  place();
}

void ScrollableWidget::place() {
  // Clamped again because the range may have shrunk since the offset was set: offset 300 with a
  // new maximum of 120 becomes 120.
  offset_ = std::clamp(offset_, 0.f, max_offset());
  QPoint at = vertical() ? QPoint(0, -int(std::lround(offset_))) : QPoint(-int(std::lround(offset_)), 0);
  if (content_->pos() != at) content_->move(at);
  bar_->place();
  report();
}

void ScrollableWidget::report() {
  const auto& n = static_cast<const detail::ScrollableNode&>(*mounted().node);
  if (!n.on_scroll || width() <= 0 || height() <= 0) return;  // not laid out yet
  const Viewport now{offset_, float(width()), float(height())};
  if (reported_ == now) return;
  // Stored before sending, so a further report of the same viewport caused by the message sends
  // nothing.
  reported_ = now;
  context().send(mounted(), n.on_scroll(now));
}

void ScrollableWidget::resizeEvent(QResizeEvent*) { place(); }

void ScrollableWidget::wheelEvent(QWheelEvent* e) {
  // One notch of the wheel scrolls three lines of 20 pixels; touchpads give pixels.
  constexpr float pixels_per_notch = 60;
  QPointF delta = !e->pixelDelta().isNull() ? QPointF(e->pixelDelta())
                                            : QPointF(e->angleDelta()) / 120.0 * pixels_per_notch;
  // A horizontal view falls back to the vertical delta, so an ordinary wheel can scroll it.
  float amount = vertical() ? delta.y() : (delta.x() != 0 ? delta.x() : delta.y());
  // With nothing to scroll the event is left to the parent, such as an enclosing scrollable. A
  // view already at its end still takes the event.
  if (max_offset() <= 0 || amount == 0) {
    e->ignore();
    return;
  }
  // A positive delta moves towards the start: one notch up takes offset 100 to 40.
  scroll_to(offset_ - amount);
}

}  // namespace zelvan::ui
