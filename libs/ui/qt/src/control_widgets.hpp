#pragma once
// The widgets of the controls, tooltips, mouse areas, images and canvases, and what the
// reconciler and the layout need to know of them.
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <memory>
#include <typeinfo>

#include "layout.hpp"
#include "widgets.hpp"
#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::ui {

// The widget for a control element; null for kinds it does not make.
ElementWidget* make_control(Mounted& m, QWidget* host, WidgetContext& context);

// Brings the widget of a control from showing `was` to showing `now`. Returns whether the
// control's size may have changed; adds the changes it made to the widget to `touched`.
bool update_control(Mounted& m, const detail::Node& was, const detail::Node& now,
                    std::size_t& touched);

// The size a leaf control asks for, before its lengths are applied.
LayoutSize control_size(const detail::Node& n, float default_text_size);

// Check box and toggler.
class SwitchWidget final : public ElementWidget {
 public:
  SwitchWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
};

class SliderWidget final : public ElementWidget {
 public:
  SliderWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // The stepped value under a point of the widget.
  float value_at(QPointF point) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void drag_to(QPointF point);
  bool dragging_ = false;
  float last_sent_ = 0;  // the value of the last message of this drag
};

class PickListWidget final : public ElementWidget {
 public:
  PickListWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // The open list of options, if any.
  QMenu* menu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  void open();
  QPointer<QMenu> menu_;
};

class ProgressBarWidget final : public ElementWidget {
 public:
  ProgressBarWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TipBubble;

class TooltipWidget final : public ElementWidget {
 public:
  TooltipWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  ~TooltipWidget() override;
  // The tip while it shows.
  QWidget* bubble() const;
  // Repaints and moves a showing tip after its element changed.
  void refresh();

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void show_tip();
  void hide_tip();
  QPointer<TipBubble> bubble_;
};

class MouseAreaWidget final : public ElementWidget {
 public:
  MouseAreaWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  const detail::MouseAreaNode& node() const;
  // Sends `message` if there is one; tells whether it did.
  bool send(const AnyMessage& message);
};

class ImageWidget final : public ElementWidget {
 public:
  ImageWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // Takes the picture of `handle` when its id differs from the one shown; true if it did.
  bool show_image(const ImageHandle& handle);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::uint64_t shown_id_ = 0;
  QImage picture_;  // over the frame's own bytes, keeping the frame alive
};

class CanvasWidget final : public ElementWidget {
 public:
  CanvasWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  const detail::CanvasNode::Program& program() const;
  // The per-widget state, made anew when the program's state type changes.
  void* state();
  // Runs the program's update; takes the event when the program captured it.
  void handle(QEvent* e, canvas::Event event);
  void follow_interaction();
  canvas::Rect bounds() const;

  std::shared_ptr<void> state_;
  const std::type_info* state_type_ = nullptr;
  std::optional<canvas::Point> cursor_;
};

}  // namespace zelvan::ui
