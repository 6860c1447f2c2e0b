/*
 * Searches a tree of nodes for texts, ids and buttons. `find_first` walks depth first, parent
 * before children, and the lookups differ only in the test they pass it; `press_in` goes children
 * first instead, since it wants the innermost button.
 */
#include "zelvan/ui/inspect.hpp"

#include <functional>

namespace zelvan::ui::inspect {
namespace {

const detail::Node* find_first(const detail::Node& node,
                               const std::function<bool(const detail::Node&)>& match) {
  if (match(node)) return &node;
  for (const auto& child : node.children)
    if (const auto* found = find_first(*child, match)) return found;
  return nullptr;
}

bool shows_text(const detail::Node& node, std::string_view content) {
  return node.kind == detail::Kind::Text &&
         static_cast<const detail::TextNode&>(node).content == content;
}

// Looks for the innermost button holding the text; on the way back up applies the mappers
// of the map elements passed through.
std::optional<AnyMessage> press_in(const detail::Node& node, std::string_view content) {
  for (const auto& child : node.children) {
    std::optional<AnyMessage> found = press_in(*child, content);
    if (!found) continue;
    // An empty message passes up unmapped, so the mapper is given only real ones. With nested maps
    // the inner mapper runs first.
    if (node.kind == detail::Kind::Map && *found)
      return static_cast<const detail::MapNode&>(node).mapper(std::move(*found));
    return found;
  }
  // Reached only when no child held a matching button, so an outer button cannot win over one
  // inside it.
  if (node.kind == detail::Kind::Button &&
      find_first(node, [&](const detail::Node& n) { return shows_text(n, content); }))
    return static_cast<const detail::ButtonNode&>(node).on_press;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> texts(const detail::Node& root) {
  std::vector<std::string> out;
  find_first(root, [&](const detail::Node& n) {
    if (n.kind == detail::Kind::Text) out.push_back(static_cast<const detail::TextNode&>(n).content);
    // Never matching makes the walk visit the whole tree, giving the texts in tree order.
    return false;
  });
  return out;
}

const detail::TextNode* find_text(const detail::Node& root, std::string_view content) {
  return static_cast<const detail::TextNode*>(
      find_first(root, [&](const detail::Node& n) { return shows_text(n, content); }));
}

const detail::Node* find_id(const detail::Node& root, std::string_view id) {
  return find_first(root, [&](const detail::Node& n) { return n.id == id; });
}

AnyMessage press_erased(const detail::Node& root, std::string_view content) {
  // When no button holds the text the caller gets an empty message.
  return press_in(root, content).value_or(AnyMessage{});
}

}  // namespace zelvan::ui::inspect
