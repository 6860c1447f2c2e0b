/*
 * Draws each element widget and turns mouse, wheel and key events into state changes or messages.
 * Handlers read the element's node through `mounted()` when the event arrives, and a button press
 * or typed text leaves through `context().send()`. Text without a colour of its own looks for one
 * up the parent chain through `text_color()`, so a label follows the status of the button around
 * it. In a scrollable, wheel, bar and resize all end in `ScrollableWidget::place()`, which clamps
 * the offset and moves the content before the bar reads both.
 */
#include "widgets.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "text.hpp"

namespace zelvan::ui {

// Qt centres a stroke on its path, so the path is inset by half the border width to keep the
// stroke inside `rect`. With a border 2 wide in a 100 × 40 box, the path is 98 × 38 starting at
// (1, 1).
void paint_box(QPainter& p, const QRectF& rect, const std::optional<Color>& background,
               const Border& border) {
  if (!background && border.width <= 0) return;
  p.setRenderHint(QPainter::Antialiasing, border.radius > 0);
  float inset = border.width / 2;
  QRectF r = rect.adjusted(inset, inset, -inset, -inset);
  // Half the shorter side is the largest radius that fits: a 98 × 38 path asked for radius 100
  // gets 19, which gives round ends.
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

// The search starts at the parent, so `w`'s own colour is not considered. The cast steps over
// plain widgets in between, such as the content host of a scrollable.
QColor inherited_text_color(const ElementWidget& w) {
  for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
    if (auto* e = dynamic_cast<ElementWidget*>(p))
      if (auto c = e->text_color()) return *c;
  }
  return to_qcolor(w.context().theme().palette.text);
}

ElementWidget::ElementWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : QWidget(parent), mounted_(&mounted), context_(context) {
  // Elements take no focus by click or Tab; the line edit inside TextInputWidget opts in for
  // itself.
  setFocusPolicy(Qt::NoFocus);
}

// ---- Text

TextWidget::TextWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  // Mouse events go to the widget behind, so a label on a button does not take the button's
  // presses.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextWidget::paintEvent(QPaintEvent*) {
  const auto& n = static_cast<const detail::TextNode&>(*mounted().node);
  QPainter p(this);
  // Looked up at each paint and not stored: when an enclosing button repaints for a new status,
  // the text over it is repainted too and picks up the new colour.
  QColor color = n.color ? to_qcolor(*n.color) : inherited_text_color(*this);
  paint_text(p, rect(), QString::fromStdString(n.content),
             n.size > 0 ? n.size : context().default_text_size(), n.wrapping, n.align_x,
             n.align_y, color);
}

// ---- Container

BoxWidget::BoxWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

void BoxWidget::set_style(const ContainerStyle& style) {
  style_ = style;
  update();
}

// Affects event handling only, so no repaint is needed.
void BoxWidget::set_opaque(bool opaque) { opaque_ = opaque; }

std::optional<QColor> BoxWidget::text_color() const {
  if (style_.text_color) return to_qcolor(*style_.text_color);
  return std::nullopt;
}

void BoxWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint_box(p, rect(), style_.background, style_.border);
}

// Keeps mouse and wheel events from reaching the parents of an opaque box. Children still come
// first; the box sees what they ignored. The base call must come before `accept()`, because
// QWidget's default handlers ignore these events, which would pass them on. A wheel turn over an
// opaque box therefore does not scroll a scrollable around it.
bool BoxWidget::event(QEvent* e) {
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

// ---- Button

ButtonWidget::ButtonWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

void ButtonWidget::set_looks(const Looks& looks) {
  looks_ = looks;
  update();
}

void ButtonWidget::set_enabled(bool enabled) {
  enabled_ = enabled;
  // A button disabled in mid-press forgets the press, so the release sends nothing even if it is
  // enabled again by then.
  if (!enabled) pressed_ = false;
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

// The order matters: disabled wins over everything, and a press counts only together with
// hovering, so `pressed_` alone gives Active. The result indexes `looks_`.
ButtonStatus ButtonWidget::status() const {
  if (!enabled_) return ButtonStatus::Disabled;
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

// Ignored presses go on to the parent. An accepted one makes Qt deliver the release here too,
// wherever the pointer is by then.
void ButtonWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !enabled_) {
    e->ignore();
    return;
  }
  pressed_ = true;
  update();
}

// The message goes out only if the release is inside the button: pressing and then dragging off
// cancels. `pressed_` is cleared first and sending comes last, so no member is touched after it.
void ButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !pressed_) {
    e->ignore();
    return;
  }
  pressed_ = false;
  update();
  const auto& n = static_cast<const detail::ButtonNode&>(*mounted().node);
  if (enabled_ && rect().contains(e->position().toPoint()) && n.on_press)
    context().send(mounted(), n.on_press);
}

// ---- Scrollable

class ScrollBarWidget final : public QWidget {
 public:
  // The bar is a child of its owner, so Qt deletes it along with the scrollable.
  explicit ScrollBarWidget(ScrollableWidget& owner) : QWidget(&owner), owner_(owner) {}

  // Lays the bar over the right or bottom edge of the view, or hides it when there is nothing to
  // scroll. The strip includes the margin, and the rail is drawn from its inner side, so the
  // margin lies at the view's edge. Width 10 and margin 2 in a 300 wide view give a strip 12 thick
  // at x = 288.
  void place() {
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    bool show = owner_.max_offset() > 0;
    setVisible(show);
    if (!show) return;
    QRect area = owner_.rect();
    int thick = int(std::lround(n.bar.width + n.bar.margin));
    setGeometry(owner_.vertical() ? QRect(area.width() - thick, 0, thick, area.height())
                                  : QRect(0, area.height() - thick, area.width(), thick));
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
      // This centres the scroller on the pointer, as far as the range allows. With length 40 and a
      // press at 10, the scroller stays at 0 and `grab_` becomes 20, so a drag moves it once the
      // pointer passes 20.
      jump_to(along - length / 2, length);
      start = along - length / 2;
    }
    dragging_ = true;
    grab_ = along - start;
    update();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_) return;
    const auto& n = static_cast<const detail::ScrollableNode&>(*owner_.mounted().node);
    QRectF scroller = scroller_rect(n.bar);
    float along = owner_.vertical() ? e->position().y() : e->position().x();
    // Subtracting `grab_` keeps the grabbed point of the scroller under the pointer.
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

  // The scroller's share of the track is the view's share of the content. View and track 200 with
  // content 1000 give length 40; at offset 400 of 800 it starts at (200 - 40) × 400 / 800 = 80.
  // Long content would make it tiny, so it is at least 20 long, or the whole track if that is
  // shorter.
  QRectF scroller_rect(const Scrollbar& bar) const {
    QRectF rail = rail_rect(bar);
    float track = owner_.vertical() ? rail.height() : rail.width();
    float view = owner_.vertical() ? owner_.height() : owner_.width();
    float content = view + owner_.max_offset();
    float length = std::max(track * view / content, std::min(track, 20.f));
    float pos = owner_.max_offset() > 0 ? (track - length) * owner_.offset() / owner_.max_offset() : 0;
    float across = (bar.width - bar.scroller_width) / 2;
    return owner_.vertical() ? QRectF(across, pos, bar.scroller_width, length)
                             : QRectF(pos, across, length, bar.scroller_width);
  }

  // The inverse of the position in `scroller_rect()`: start 80 of 160 free pixels gives offset 400
  // of 800. Starts beyond the track are clamped by `scroll_to()`. A scroller that fills the track
  // has no room to move, and returning early avoids dividing by zero.
  void jump_to(float scroller_start, float scroller_length) {
    float track = owner_.vertical() ? height() : width();
    float free = track - scroller_length;
    if (free <= 0) return;
    owner_.scroll_to(scroller_start / free * owner_.max_offset());
  }

  ScrollableWidget& owner_;
  bool dragging_ = false;
  // Distance along the track from the scroller's start to the pointer, set on press.
  float grab_ = 0;
};

// `content_` is created before `bar_`, which puts the bar above it in the stacking order.
ScrollableWidget::ScrollableWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context),
      content_(new QWidget(this)),
      bar_(new ScrollBarWidget(*this)) {
  bar_->hide();
}

bool ScrollableWidget::vertical() const {
  return static_cast<const detail::ScrollableNode&>(*mounted().node).direction ==
         ScrollDirection::Vertical;
}

// Zero when the content fits. It is computed from the current widget sizes, so the content must be
// resized before anything clamps against it.
float ScrollableWidget::max_offset() const {
  float view = vertical() ? height() : width();
  float content = vertical() ? content_->height() : content_->width();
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

// Run after any change of offset, content size or view size. If the range shrinks from 300 to 100,
// an offset of 300 becomes 100 and stays there when the range grows again. The content moves by
// whole pixels while `offset_` keeps its fraction, so small steps add up.
void ScrollableWidget::place() {
  offset_ = std::clamp(offset_, 0.f, max_offset());
  QPoint at = vertical() ? QPoint(0, -int(std::lround(offset_))) : QPoint(-int(std::lround(offset_)), 0);
  if (content_->pos() != at) content_->move(at);
  bar_->place();
}

void ScrollableWidget::resizeEvent(QResizeEvent*) { place(); }

void ScrollableWidget::wheelEvent(QWheelEvent* e) {
  // One notch of the wheel scrolls three lines of 20 pixels; touchpads give pixels.
  constexpr float PIXELS_PER_NOTCH = 60;
  // Qt reports 120 angle units for a usual notch, so 120 gives 60 pixels. Pixel deltas are used as
  // they are.
  QPointF delta = !e->pixelDelta().isNull() ? QPointF(e->pixelDelta())
                                            : QPointF(e->angleDelta()) / 120.0 * PIXELS_PER_NOTCH;
  // A horizontal scrollable falls back to the vertical delta, so an ordinary wheel moves it too.
  float amount = vertical() ? delta.y() : (delta.x() != 0 ? delta.x() : delta.y());
  // Ignoring the event offers it to an enclosing scrollable. At the end of a non-empty range the
  // event is still consumed, so the outer one stays put.
  if (max_offset() <= 0 || amount == 0) {
    e->ignore();
    return;
  }
  scroll_to(offset_ - amount);
}

// ---- Rule

RuleWidget::RuleWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RuleWidget::paintEvent(QPaintEvent*) {
  const auto& n = static_cast<const detail::RuleNode&>(*mounted().node);
  QPainter p(this);
  QColor color = to_qcolor(context().theme().extended.background.strong.color);
  // The line is one pixel thick in the middle of the widget: at height 5 it is drawn at y = 2.
  if (n.horizontal)
    p.fillRect(QRect(0, height() / 2, width(), 1), color);
  else
    p.fillRect(QRect(width() / 2, 0, 1, height()), color);
}

// ---- Text input

namespace {

// A line edit that keeps every key it gets while focused, so that typing never reaches the
// program's keyboard shortcuts; Tab still moves the focus and Escape gives it up.
class LineEdit final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  // QLineEdit ignores keys it has no use for, and Qt would pass those to the parent, so `accept()`
  // has to follow the base call. Tab is handled before this method is reached.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      clearFocus();
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
  }
};

}  // namespace

TextInputWidget::TextInputWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context), edit_(new LineEdit(this)) {
  const Theme& theme = context.theme();
  edit_->setFrame(false);
  edit_->setFocusPolicy(Qt::StrongFocus);
  QPalette pal = edit_->palette();
  // Lets the background painted by `paintEvent()` show through the edit.
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::PlaceholderText, to_qcolor(theme.extended.secondary.strong.color));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.extended.primary.weak.color));
  edit_->setPalette(pal);
  // `textEdited` fires for the user's edits but not for `setText()`, so `set_value()` sends no
  // message back. The node is read when the signal comes, so the current handler is used. `this->`
  // is needed because the constructor's parameters hide the methods of the same names.
  QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& text) {
    const auto& n = static_cast<const detail::TextInputNode&>(*this->mounted().node);
    if (n.on_input) this->context().send(this->mounted(), n.on_input(text.toStdString()));
  });
  QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
    const auto& n = static_cast<const detail::TextInputNode&>(*this->mounted().node);
    if (n.on_submit) this->context().send(this->mounted(), n.on_submit);
  });
}

// `setText()` moves the cursor to the end and clears the undo history, so even setting the text
// already shown has an effect.
void TextInputWidget::set_value(const std::string& value) {
  edit_->setText(QString::fromStdString(value));
}

void TextInputWidget::set_placeholder(const std::string& placeholder) {
  edit_->setPlaceholderText(QString::fromStdString(placeholder));
}

void TextInputWidget::set_look(float pixels, const Padding& padding) {
  edit_->setFont(font_of_size(pixels));
  edit_->setTextMargins(int(std::lround(padding.left)), int(std::lround(padding.top)),
                        int(std::lround(padding.right)), int(std::lround(padding.bottom)));
}

void TextInputWidget::set_secure(bool secure) {
  edit_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

// Leaves one pixel on each side uncovered for the frame that `paintEvent()` draws.
void TextInputWidget::resizeEvent(QResizeEvent*) { edit_->setGeometry(rect().adjusted(1, 1, -1, -1)); }

void TextInputWidget::paintEvent(QPaintEvent*) {
  const Theme& theme = context().theme();
  QPainter p(this);
  Border border{theme.extended.background.strong.color, 1, 2};
  paint_box(p, rect(), theme.palette.background, border);
}

}  // namespace zelvan::ui
