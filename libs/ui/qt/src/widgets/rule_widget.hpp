/*
 * A separator that holds no state and reads its direction when painting.
 */
#pragma once

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class RuleWidget final : public ElementWidget {
 public:
  RuleWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zelvan::ui
