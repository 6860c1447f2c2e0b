#pragma once
// A root widget of a given size with a reconciler on it, recording the messages its widgets send.
#include <QPalette>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "zelvan/ui/element.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::ui::testing {

struct Msg {
  std::string name;
  int value = 0;
  friend bool operator==(const Msg&, const Msg&) = default;
  // How a failed expectation shows it.
  friend void PrintTo(const Msg& m, std::ostream* out) { *out << '{' << m.name << ", " << m.value << '}'; }
};
using Msgs = std::vector<Msg>;
using El = Element<Msg>;

class Surface {
 public:
  explicit Surface(int width = 900, int height = 600)
      : reconciler(&root, [this](AnyMessage m) { sent.push_back(*static_cast<const Msg*>(m.get())); }) {
    root.resize(width, height);
  }
  void show(El element) { reconciler.update(std::move(element)); }
  // Paints the root in the theme's window colour, for screenshots a reviewer looks at.
  void dark_background() {
    root.setAutoFillBackground(true);
    QPalette pal = root.palette();
    pal.setColor(QPalette::Window, QColor(0x15, 0x17, 0x1C));
    root.setPalette(pal);
  }
  QWidget* widget(std::string_view id) const { return reconciler.widget_by_id(id); }
  QRect geometry(std::string_view id) const {
    QWidget* w = widget(id);
    return w ? w->geometry() : QRect();
  }
  // Geometry in the root's coordinates.
  QRect on_root(std::string_view id) const {
    QWidget* w = widget(id);
    return w ? QRect(w->mapTo(&root, QPoint(0, 0)), w->size()) : QRect();
  }

  QWidget root;
  std::vector<Msg> sent;
  Reconciler reconciler;
};

// A container that paints, so that it gets a widget whose geometry tests can read.
inline El block(std::string id, Length width, Length height) {
  return container<Msg>(space(Shrink, Shrink))
      .width(width)
      .height(height)
      .style(ContainerStyle{.background = Color::hex(0x336699)})
      .id(std::move(id));
}

}  // namespace zelvan::ui::testing
