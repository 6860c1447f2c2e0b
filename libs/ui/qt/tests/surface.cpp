#include "surface.hpp"

#include <QPalette>

namespace zelvan::ui::testing {

Surface::Surface(int width, int height)
    : reconciler(&root, [this](AnyMessage m) { sent.push_back(*static_cast<const Msg*>(m.get())); }) {
  root.resize(width, height);
}

void Surface::dark_background() {
  root.setAutoFillBackground(true);
  QPalette pal = root.palette();
  pal.setColor(QPalette::Window, QColor(0x15, 0x17, 0x1C));
  root.setPalette(pal);
}

QRect Surface::geometry(std::string_view id) const {
  QWidget* w = widget(id);
  return w ? w->geometry() : QRect();
}

QRect Surface::on_root(std::string_view id) const {
  QWidget* w = widget(id);
  return w ? QRect(w->mapTo(&root, QPoint(0, 0)), w->size()) : QRect();
}

El block(std::string id, Length width, Length height) {
  return container<Msg>(space(Shrink, Shrink))
      .width(width)
      .height(height)
      .style(ContainerStyle{.background = Color::hex(0x336699)})
      .id(std::move(id));
}

}  // namespace zelvan::ui::testing
