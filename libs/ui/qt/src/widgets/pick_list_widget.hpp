/*
 * A box that opens a menu of options, held in a QPointer because the menu deletes itself on
 * closing and the pointer must then read as null.
 */
#pragma once
#include <QMenu>
#include <QPointer>

#include "widgets/element_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui {

class PickListWidget final : public ElementWidget {
 public:
  PickListWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // The open list of options, if any.
  QMenu* menu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  void open();
  QPointer<QMenu> menu_;
};

}  // namespace zelvan::ui
