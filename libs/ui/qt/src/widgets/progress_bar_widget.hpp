/*
 * A display-only bar that keeps no value and reads its element at each paint.
 */
#pragma once

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

class ProgressBarWidget final : public ElementWidget {
 public:
  ProgressBarWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zelvan::ui
