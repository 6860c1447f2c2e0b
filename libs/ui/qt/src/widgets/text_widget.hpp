#pragma once

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class TextWidget final : public ElementWidget {
 public:
  TextWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zelvan::ui
