#pragma once
#include <QPointer>

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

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

}  // namespace zelvan::ui
