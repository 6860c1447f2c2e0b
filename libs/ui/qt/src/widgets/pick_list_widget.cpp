/*
 * Shows the selected label or a placeholder in a box, and opens a menu of the labels on a left
 * press. Choosing an entry sends a message made from its index. The widget does not change the
 * selection itself; it paints whatever the element says is selected.
 */
#include "widgets/pick_list_widget.hpp"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "text.hpp"
#include "widgets/control_metrics.hpp"

namespace zelvan::ui {

PickListWidget::PickListWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setCursor(Qt::PointingHandCursor);
}

void PickListWidget::paintEvent(QPaintEvent*) {
  const auto& n = as<detail::PickListNode>(*mounted().node);
  const Theme& theme = context().theme();
  float pixels = text_pixels(n.text_size, context().default_text_size());
  QPainter p(this);
  // menu_ becomes null once the menu is destroyed, so it is tested before use.
  bool open = menu_ && menu_->isVisible();
  paint_box(p, rect(), theme.palette.background,
            Border{open ? theme.palette.primary : theme.extended.background.strong.color, 1, 2});
  QRectF inner = QRectF(rect()).adjusted(n.padding.left, n.padding.top, -n.padding.right,
                                         -n.padding.bottom);
  QColor color = n.selected ? to_qcolor(theme.palette.text)
                            : to_qcolor(theme.extended.secondary.strong.color);
  // The right edge moves in by one text size to leave room for the arrow: 14 pixels for 14-pixel
  // text.
  paint_text(p, inner.adjusted(0, 0, -pixels, 0),
             QString::fromStdString(n.selected ? *n.selected : n.placeholder), pixels,
             Wrapping::None, Align::Start, Align::Center, color);
  paint_text(p, inner, QStringLiteral("▾"), pixels, Wrapping::None, Align::End, Align::Center,
             to_qcolor(theme.palette.text));
}

void PickListWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  open();
}

void PickListWidget::open() {
  const auto& n = as<detail::PickListNode>(*mounted().node);
  const Theme& theme = context().theme();
  // At most one menu exists at a time; deleting null does nothing.
  delete menu_;
  menu_ = new QMenu(this);
  menu_->setAttribute(Qt::WA_DeleteOnClose);
  menu_->setFont(font_of_size(text_pixels(n.text_size, context().default_text_size())));
  menu_->setMinimumWidth(width());
  QPalette pal = menu_->palette();
  pal.setColor(QPalette::Window, to_qcolor(theme.palette.background));
  pal.setColor(QPalette::WindowText, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::ButtonText, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.palette.primary));
  pal.setColor(QPalette::HighlightedText, to_qcolor(theme.extended.primary.base.text));
  menu_->setPalette(pal);
  for (std::size_t i = 0; i < n.labels.size(); ++i) {
    QAction* action = menu_->addAction(QString::fromStdString(n.labels[i]));
    // With duplicate labels the last match ends up active.
    if (n.selected && *n.selected == n.labels[i]) menu_->setActiveAction(action);
    // Read the element when chosen: the view may have been rebuilt while the list was open.
    QObject::connect(action, &QAction::triggered, this, [this, i] {
      const auto& now = as<detail::PickListNode>(*mounted().node);
      // The labels may have become fewer since the menu was filled: choosing entry 4 when only 3
      // labels remain sends nothing.
      if (now.on_select && i < now.labels.size()) context().send(mounted(), now.on_select(i));
    });
  }
  // The signal comes just before the menu hides, but update() only schedules the repaint, so the
  // border is drawn in its closed colour afterwards.
  QObject::connect(menu_, &QMenu::aboutToHide, this, [this] { update(); });
  // popup() returns at once, so the update below repaints the border while the menu is open.
  menu_->popup(mapToGlobal(QPoint(0, height())));
  update();
}

}  // namespace zelvan::ui
