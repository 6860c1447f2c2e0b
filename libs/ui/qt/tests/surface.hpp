#pragma once
// A root widget of a given size with a reconciler on it, recording the messages its widgets send.
#include <QRect>
#include <QWidget>
#include <ostream>
#include <string>
#include <string_view>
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

// Compiled once in surface.cpp, as every widget test file uses it.
class Surface {
 public:
  explicit Surface(int width = 900, int height = 600);
  void show(El element) { reconciler.update(std::move(element)); }
  // Paints the root in the theme's window colour, for screenshots a reviewer looks at.
  void dark_background();
  QWidget* widget(std::string_view id) const { return reconciler.widget_by_id(id); }
  QRect geometry(std::string_view id) const;
  // Geometry in the root's coordinates.
  QRect on_root(std::string_view id) const;

  QWidget root;
  Msgs sent;
  Reconciler reconciler;
};

// A container that paints, so that it gets a widget whose geometry tests can read.
El block(std::string id, Length width, Length height);

}  // namespace zelvan::ui::testing
