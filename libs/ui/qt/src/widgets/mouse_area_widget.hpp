#pragma once

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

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

}  // namespace zelvan::ui
