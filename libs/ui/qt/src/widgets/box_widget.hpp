/*
 * A container element that draws its own box; a new style causes a repaint, while the opaque flag
 * only changes how mouse and wheel events are passed on.
 */
#pragma once

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class BoxWidget final : public ElementWidget {
 public:
  BoxWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  const ContainerStyle& style() const { return style_; }
  void set_style(const ContainerStyle& style);
  void set_opaque(bool opaque);
  bool opaque() const { return opaque_; }
  std::optional<QColor> text_color() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;

 private:
  ContainerStyle style_;
  bool opaque_ = false;
};

}  // namespace zelvan::ui
