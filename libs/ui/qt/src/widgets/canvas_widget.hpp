#pragma once
#include <memory>
#include <typeinfo>

#include "widgets/element_widget.hpp"
#include "zelvan/ui/canvas.hpp"

namespace zelvan::ui {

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
