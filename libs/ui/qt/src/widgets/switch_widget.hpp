#pragma once

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

// Check box and toggler.
class SwitchWidget final : public ElementWidget {
 public:
  SwitchWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
};

}  // namespace zelvan::ui
