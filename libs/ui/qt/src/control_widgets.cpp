#include "control_widgets.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "text.hpp"
#include "zelvan/ui/picture_image.hpp"

namespace zelvan::ui {
namespace {

using detail::Kind;

constexpr float CHECKBOX_SIZE = 16;
constexpr float TOGGLER_SIZE = 20;
constexpr float RAIL = 4;     // thickness of a slider's rail
constexpr float HANDLE = 14;  // length of a slider's handle along the rail

float mark_size(const detail::SwitchNode& n) {
  if (n.mark_size > 0) return n.mark_size;
  return n.kind == Kind::Checkbox ? CHECKBOX_SIZE : TOGGLER_SIZE;
}
// The mark's width: a toggler's track is twice as long as it is high.
float mark_width(const detail::SwitchNode& n) {
  return n.kind == Kind::Checkbox ? mark_size(n) : 2 * mark_size(n);
}

float text_pixels(float size, float default_size) { return size > 0 ? size : default_size; }

float fraction(float value, float min, float max) {
  if (!(max > min)) return 0;
  return std::clamp((value - min) / (max - min), 0.f, 1.f);
}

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

// ---- What the reconciler and the layout use

ElementWidget* make_control(Mounted& m, QWidget* host, WidgetContext& context) {
  switch (m.node->kind) {
    case Kind::Checkbox:
    case Kind::Toggler: return new SwitchWidget(host, m, context);
    case Kind::Slider: return new SliderWidget(host, m, context);
    case Kind::PickList: return new PickListWidget(host, m, context);
    case Kind::ProgressBar: return new ProgressBarWidget(host, m, context);
    case Kind::Tooltip: return new TooltipWidget(host, m, context);
    case Kind::MouseArea: return new MouseAreaWidget(host, m, context);
    case Kind::Image: {
      auto* w = new ImageWidget(host, m, context);
      w->show_image(as<detail::ImageNode>(*m.node).handle);
      return w;
    }
    case Kind::Canvas: return new CanvasWidget(host, m, context);
    default: return nullptr;
  }
}

bool update_control(Mounted& m, const detail::Node& was, const detail::Node& now,
                    std::size_t& touched) {
  auto repaint_if = [&](bool changed) {
    if (changed) m.widget->update(), ++touched;
  };
  switch (now.kind) {
    case Kind::Checkbox:
    case Kind::Toggler: {
      const auto &a = as<detail::SwitchNode>(was), &b = as<detail::SwitchNode>(now);
      bool size = a.label != b.label || a.mark_size != b.mark_size ||
                  a.text_size != b.text_size || a.spacing != b.spacing;
      repaint_if(size || a.checked != b.checked || bool(a.on_toggle) != bool(b.on_toggle));
      return size;
    }
    case Kind::Slider: {
      const auto &a = as<detail::SliderNode>(was), &b = as<detail::SliderNode>(now);
      repaint_if(a.value != b.value || a.min != b.min || a.max != b.max || a.vertical != b.vertical);
      return false;
    }
    case Kind::PickList: {
      const auto &a = as<detail::PickListNode>(was), &b = as<detail::PickListNode>(now);
      bool size = a.labels != b.labels || a.placeholder != b.placeholder ||
                  a.text_size != b.text_size || a.padding != b.padding;
      repaint_if(size || a.selected != b.selected);
      return size;
    }
    case Kind::ProgressBar: {
      const auto &a = as<detail::ProgressBarNode>(was), &b = as<detail::ProgressBarNode>(now);
      repaint_if(a.value != b.value || a.min != b.min || a.max != b.max || a.vertical != b.vertical);
      return false;
    }
    case Kind::Tooltip: {
      const auto &a = as<detail::TooltipNode>(was), &b = as<detail::TooltipNode>(now);
      if (a.tip != b.tip || a.position != b.position || a.gap != b.gap ||
          a.text_size != b.text_size || a.padding != b.padding || bool(a.style) != bool(b.style)) {
        static_cast<TooltipWidget*>(m.widget)->refresh();
        ++touched;
      }
      return false;
    }
    case Kind::Image: {
      const auto &a = as<detail::ImageNode>(was), &b = as<detail::ImageNode>(now);
      auto* w = static_cast<ImageWidget*>(m.widget);
      if (w->show_image(b.handle)) ++touched;
      repaint_if(a.fit != b.fit);
      auto dims = [](const Picture& p) { return std::pair(p.width, p.height); };
      return a.fit != b.fit || dims(a.handle.picture()) != dims(b.handle.picture());
    }
    case Kind::Canvas:
      // The program is a new value in every view: what it draws may differ each time.
      repaint_if(true);
      return false;
    default: return false;
  }
}

LayoutSize control_size(const detail::Node& n, float default_text_size) {
  switch (n.kind) {
    case Kind::Checkbox:
    case Kind::Toggler: {
      const auto& s = as<detail::SwitchNode>(n);
      float pixels = text_pixels(s.text_size, default_text_size);
      float width = mark_width(s), height = mark_size(s);
      if (!s.label.empty()) {
        TextBox box = measure_text(QString::fromStdString(s.label), pixels, Wrapping::None, UNBOUNDED);
        width += s.spacing + box.width;
        height = std::max(height, box.height);
      }
      return {width, height};
    }
    case Kind::PickList: {
      const auto& p = as<detail::PickListNode>(n);
      float pixels = text_pixels(p.text_size, default_text_size);
      float widest = 0;
      auto widen = [&](const std::string& s) {
        widest = std::max(
            widest, measure_text(QString::fromStdString(s), pixels, Wrapping::None, UNBOUNDED).width);
      };
      for (const auto& label : p.labels) widen(label);
      widen(p.placeholder);
      if (p.selected) widen(*p.selected);
      // Room for the arrow at the end: as wide as the text is high.
      return {widest + pixels + p.padding.horizontal(), pixels * LINE_HEIGHT + p.padding.vertical()};
    }
    case Kind::Slider: {
      const auto& s = as<detail::SliderNode>(n);
      return s.vertical ? LayoutSize{22, 0} : LayoutSize{0, 22};
    }
    default: return {};
  }
}

// ---- Check box and toggler

SwitchWidget::SwitchWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setCursor(Qt::PointingHandCursor);
}

void SwitchWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::SwitchNode>(*mounted().node);
  const Theme& theme = context().theme();
  const auto& ext = theme.extended;
  float size = mark_size(n), width = mark_width(n);
  float top = (height() - size) / 2;
  QRectF mark(0, top, width, size);
  bool enabled = bool(n.on_toggle);
  float alpha = enabled ? 1.f : 0.5f;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (n.kind == Kind::Checkbox) {
    Color fill = n.checked ? ext.primary.base.color : ext.background.base.color;
    paint_box(p, mark, fill.scale_alpha(alpha), Border{ext.primary.base.color.scale_alpha(alpha), 1, 2});
    if (n.checked) {
      QPen pen(to_qcolor(ext.primary.base.text.scale_alpha(alpha)), std::max(1.5f, size / 8));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      QPolygonF tick{{mark.left() + size * 0.22, mark.top() + size * 0.52},
                     {mark.left() + size * 0.42, mark.top() + size * 0.72},
                     {mark.left() + size * 0.78, mark.top() + size * 0.3}};
      p.drawPolyline(tick);
    }
  } else {
    Color track = n.checked ? ext.primary.base.color : ext.background.strong.color;
    paint_box(p, mark, track.scale_alpha(alpha), Border{TRANSPARENT, 0, size / 2});
    float knob = size - 4;
    float x = n.checked ? width - 2 - knob : 2;
    p.setPen(Qt::NoPen);
    p.setBrush(to_qcolor(ext.background.base.color.scale_alpha(alpha)));
    p.drawEllipse(QRectF(x, top + 2, knob, knob));
  }
  if (!n.label.empty()) {
    QColor color = inherited_text_color(*this);
    color.setAlphaF(color.alphaF() * alpha);
    QRectF label(width + n.spacing, 0, this->width() - width - n.spacing, height());
    paint_text(p, label, QString::fromStdString(n.label),
               text_pixels(n.text_size, context().default_text_size()), Wrapping::None,
               Align::Start, Align::Center, color);
  }
}

void SwitchWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !as<detail::SwitchNode>(*mounted().node).on_toggle) e->ignore();
}

void SwitchWidget::mouseReleaseEvent(QMouseEvent* e) {
  const auto& n = as<detail::SwitchNode>(*mounted().node);
  if (e->button() != Qt::LeftButton || !n.on_toggle) {
    e->ignore();
    return;
  }
  if (rect().contains(e->position().toPoint())) context().send(mounted(), n.on_toggle(!n.checked));
}

// ---- Slider

SliderWidget::SliderWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {}

float SliderWidget::value_at(QPointF point) const {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  // The handle's centre travels between half a handle from either end.
  float length = float(n.vertical ? height() : width()) - HANDLE;
  float along = n.vertical ? float(height() - point.y()) : float(point.x());
  float t = length > 0 ? std::clamp((along - HANDLE / 2) / length, 0.f, 1.f) : 0.f;
  float value = n.min + t * (n.max - n.min);
  if (n.step > 0) value = n.min + std::round((value - n.min) / n.step) * n.step;
  return std::clamp(value, n.min, n.max);
}

void SliderWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  const auto& ext = context().theme().extended;
  float t = fraction(n.value, n.min, n.max);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  float length = float(n.vertical ? height() : width()) - HANDLE;
  float centre = HANDLE / 2 + t * length;  // from the start of the value axis
  float cross = float(n.vertical ? width() : height()) / 2;
  QRectF rail, filled, handle;
  if (n.vertical) {
    rail = QRectF(cross - RAIL / 2, HANDLE / 2, RAIL, length);
    filled = QRectF(rail.left(), height() - centre, RAIL, centre - HANDLE / 2);
    handle = QRectF(cross - 8, height() - centre - HANDLE / 2, 16, HANDLE);
  } else {
    rail = QRectF(HANDLE / 2, cross - RAIL / 2, length, RAIL);
    filled = QRectF(HANDLE / 2, rail.top(), centre - HANDLE / 2, RAIL);
    handle = QRectF(centre - HANDLE / 2, cross - 8, HANDLE, 16);
  }
  p.setBrush(to_qcolor(ext.background.strong.color));
  p.drawRoundedRect(rail, 2, 2);
  p.setBrush(to_qcolor(ext.primary.base.color));
  p.drawRoundedRect(filled, 2, 2);
  paint_box(p, handle, ext.primary.base.color, Border{ext.primary.strong.color, 1, 3});
}

void SliderWidget::drag_to(QPointF point) {
  const auto& n = as<detail::SliderNode>(*mounted().node);
  float value = value_at(point);
  if (value == last_sent_) return;
  last_sent_ = value;
  context().send(mounted(), n.on_change(value));
}

void SliderWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  dragging_ = true;
  last_sent_ = as<detail::SliderNode>(*mounted().node).value;
  drag_to(e->position());
}

void SliderWidget::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_) drag_to(e->position());
}

void SliderWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !dragging_) {
    e->ignore();
    return;
  }
  dragging_ = false;
  const auto& n = as<detail::SliderNode>(*mounted().node);
  if (n.on_release) context().send(mounted(), n.on_release);
}

// ---- Pick list

PickListWidget::PickListWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setCursor(Qt::PointingHandCursor);
}

void PickListWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::PickListNode>(*mounted().node);
  const Theme& theme = context().theme();
  float pixels = text_pixels(n.text_size, context().default_text_size());
  QPainter p(this);
  bool open = menu_ && menu_->isVisible();
  paint_box(p, rect(), theme.palette.background,
            Border{open ? theme.palette.primary : theme.extended.background.strong.color, 1, 2});
  QRectF inner = QRectF(rect()).adjusted(n.padding.left, n.padding.top, -n.padding.right,
                                         -n.padding.bottom);
  QColor color = n.selected ? to_qcolor(theme.palette.text)
                            : to_qcolor(theme.extended.secondary.strong.color);
  paint_text(p, inner.adjusted(0, 0, -pixels, 0),
             QString::fromStdString(n.selected ? *n.selected : n.placeholder), pixels,
             Wrapping::None, Align::Start, Align::Center, color);
  paint_text(p, inner, QStringLiteral("▾"), pixels, Wrapping::None, Align::End, Align::Center,
             to_qcolor(theme.palette.text));
}

void PickListWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  open();
}

void PickListWidget::open() {
  const auto& n = as<detail::PickListNode>(*mounted().node);
  const Theme& theme = context().theme();
  delete menu_;
  menu_ = new QMenu(this);
  menu_->setAttribute(Qt::WA_DeleteOnClose);
  menu_->setFont(font_of_size(text_pixels(n.text_size, context().default_text_size())));
  menu_->setMinimumWidth(width());
  QPalette pal = menu_->palette();
  pal.setColor(QPalette::Window, to_qcolor(theme.palette.background));
  pal.setColor(QPalette::WindowText, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::ButtonText, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.palette.primary));
  pal.setColor(QPalette::HighlightedText, to_qcolor(theme.extended.primary.base.text));
  menu_->setPalette(pal);
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    QAction* action = menu_->addAction(QString::fromStdString(n.labels[i]));
    if (n.selected && *n.selected == n.labels[i]) menu_->setActiveAction(action);
    // Read the element when chosen: the view may have been rebuilt while the list was open.
    QObject::connect(action, &QAction::triggered, this, [this, i] {
      const auto& now = as<detail::PickListNode>(*mounted().node);
      if (now.on_select && i < now.labels.size()) context().send(mounted(), now.on_select(i));
    });
  }
  QObject::connect(menu_, &QMenu::aboutToHide, this, [this] { update(); });
  menu_->popup(mapToGlobal(QPoint(0, height())));
  update();
}

// ---- Progress bar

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
  paint_box(p, all, ext.background.strong.color, Border{TRANSPARENT, 0, 2});
  QRectF bar = n.vertical ? QRectF(0, all.height() * (1 - t), all.width(), all.height() * t)
                          : QRectF(0, 0, all.width() * t, all.height());
  if (t > 0) paint_box(p, bar, ext.primary.base.color, Border{TRANSPARENT, 0, 2});
}

// ---- Tooltip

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
                                                   .border = Border{TRANSPARENT, 0, 2}};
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

// ---- Mouse area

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

// ---- Image

ImageWidget::ImageWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ImageWidget::show_image(const ImageHandle& handle) {
  if (handle.id() == shown_id_) return false;
  shown_id_ = handle.id();
  picture_ = picture_image(handle.picture());
  update();
  return true;
}

void ImageWidget::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  const auto& n = as<detail::ImageNode>(*mounted().node);
  QRectF target = rect();
  if (n.fit == ContentFit::Contain) {
    QSizeF fitted = QSizeF(picture_.size()).scaled(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  }
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, picture_);
}

// ---- Canvas

CanvasWidget::CanvasWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setMouseTracking(true);
}

const detail::CanvasNode::Program& CanvasWidget::program() const {
  return *as<detail::CanvasNode>(*mounted().node).program;
}

void* CanvasWidget::state() {
  const auto& p = program();
  if (!state_ || *state_type_ != p.state_type()) {
    state_ = p.make_state();
    state_type_ = &p.state_type();
  }
  return state_.get();
}

canvas::Rect CanvasWidget::bounds() const { return {0, 0, float(width()), float(height())}; }

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  program().draw(state(), p, bounds(), canvas::Cursor{cursor_});
}

void CanvasWidget::handle(QEvent* e, canvas::Event event) {
  auto [message, captured] = program().update(state(), event, bounds(), canvas::Cursor{cursor_});
  e->setAccepted(captured);
  // The state may have changed what is drawn and how the pointer looks.
  update();
  follow_interaction();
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
  canvas::Point last = cursor_.value_or(canvas::Point{});
  cursor_.reset();
  handle(e, {canvas::CursorLeft{}, last, {}});
}

}  // namespace zelvan::ui
