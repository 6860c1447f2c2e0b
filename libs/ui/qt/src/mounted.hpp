#pragma once
// The reconciler's record of one element position: the element shown there now, its widget
// (none for elements that only place others), and the layout result.
#include <memory>
#include <vector>

#include "zelvan/ui/node.hpp"

namespace zelvan::ui {

class ElementWidget;

// A node as the struct its kind stands for.
template <class T>
const T& as(const detail::Node& n) {
  return static_cast<const T&>(n);
}

struct Mounted {
  const detail::Node* node = nullptr;  // into the reconciler's current tree
  Mounted* parent = nullptr;
  ElementWidget* widget = nullptr;  // owned by the Qt parent; null for layout-only elements
  std::vector<std::unique_ptr<Mounted>> children;

  // Layout result: position relative to the parent element (a scrollable's content starts a
  // space of its own at 0,0) and size, in logical pixels.
  float x = 0, y = 0, width = 0, height = 0;
  // Scrollables: the size of the content.
  float content_width = 0, content_height = 0;

  // Texts: measured sizes, valid until the text, its size or its wrapping changes.
  struct TextCache {
    bool valid = false;
    float natural_width = 0, natural_height = 0;  // unbounded width
    float wrapped_for = -1;                       // the width the wrapped size is for
    float wrapped_width = 0, wrapped_height = 0;
  } text;
};

}  // namespace zelvan::ui
