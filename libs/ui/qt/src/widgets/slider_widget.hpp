#pragma once

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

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

}  // namespace zelvan::ui
