#pragma once
// Reading element trees in tests: find elements by text or id, and the message a button
// would send, without making any widget.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/ui/element.hpp"

namespace zelvan::ui::inspect {

// Every text of the tree in tree order.
std::vector<std::string> texts(const detail::Node& root);
// The first text element showing exactly `content`.
const detail::TextNode* find_text(const detail::Node& root, std::string_view content);
// The first element with this id.
const detail::Node* find_id(const detail::Node& root, std::string_view id);

// The message sent by pressing the innermost button that shows the text `content`, mapped to
// the tree's message type; empty when there is no such button or it is disabled.
AnyMessage press_erased(const detail::Node& root, std::string_view content);

template <class M>
std::optional<M> press(const Element<M>& element, std::string_view content) {
  AnyMessage m = press_erased(element.node(), content);
  if (!m) return std::nullopt;
  return *static_cast<const M*>(m.get());
}

}  // namespace zelvan::ui::inspect
