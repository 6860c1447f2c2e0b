/*
 * A button whose look is derived from three flags instead of being stored, so the flags and the
 * painted status cannot disagree.
 */
#pragma once
#include <array>

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class ButtonWidget final : public ElementWidget {
 public:
  using Looks = std::array<ButtonStyle, 4>;  // by ButtonStatus
  ButtonWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  const Looks& looks() const { return looks_; }
  void set_looks(const Looks& looks);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  ButtonStatus status() const;
  std::optional<QColor> text_color() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  Looks looks_{};
  // Starts disabled: left presses are ignored and the Disabled look is used until
  // set_enabled(true) is called.
  bool enabled_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace zelvan::ui
