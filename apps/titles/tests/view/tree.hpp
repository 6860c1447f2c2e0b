/*
 * Searches an element tree depth first and returns plain pointers into it, so a result is valid
 * only while the view that owns the tree lives. shows_text and first_of hand find_node a
 * predicate; button_with recurses by itself.
 */
#pragma once
// Looking into element trees: the button around a text, a node's first descendant of a kind.
#include <functional>
#include <string_view>

#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/element.hpp"

namespace zelvan::titles::testing {

using ui::detail::Node;

// A node is tested before its children, so the first match in tree order wins, and the root itself
// can be the result.
inline const Node* find_node(const Node& root, const std::function<bool(const Node&)>& pred) {
  if (pred(root)) return &root;
  for (const auto& c : root.children)
    if (const Node* n = find_node(*c, pred)) return n;
  return nullptr;
}

inline bool shows_text(const Node& n, std::string_view content) {
  return find_node(n, [&](const Node& c) {
           return c.kind == ui::detail::Kind::Text &&
                  static_cast<const ui::detail::TextNode&>(c).content == content;
         }) != nullptr;
}

// The innermost button holding the text.
inline const ui::detail::ButtonNode* button_with(const Node& root, std::string_view content) {
  // Children go first, so a button nested in a row button is found before the row.
  for (const auto& c : root.children)
    if (const auto* b = button_with(*c, content)) return b;
  if (root.kind == ui::detail::Kind::Button && shows_text(root, content))
    return static_cast<const ui::detail::ButtonNode*>(&root);
  return nullptr;
}

// The cast is unchecked: T must be the node type that `kind` stands for. No match gives null.
template <class T>
const T* first_of(const Node& root, ui::detail::Kind kind) {
  return static_cast<const T*>(find_node(root, [&](const Node& n) { return n.kind == kind; }));
}

}  // namespace zelvan::titles::testing
