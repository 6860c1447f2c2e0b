#pragma once
// A root widget of a given size with a reconciler on it, recording the messages its widgets send.
#include <QRect>
#include <QWidget>
#include <string>
#include <string_view>

#include "msg.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::ui::testing {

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
