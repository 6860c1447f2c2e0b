#pragma once
// Reading the studio's element trees in tests: nodes by kind or predicate, the look of a button,
// the tips of tooltips, the message a press would send as its debug text, and the interface
// language for the length of a test.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::studio::testing {

using Node = ui::detail::Node;
using El = ui::Element<Message>;

inline void collect(const Node& node, const std::function<bool(const Node&)>& match, std::vector<const Node*>& out) {
  if (match(node)) out.push_back(&node);
  for (const auto& child : node.children) collect(*child, match, out);
}

// Every node of the tree that matches, in tree order.
inline std::vector<const Node*> find_all(const Node& root, const std::function<bool(const Node&)>& match) {
  std::vector<const Node*> out;
  collect(root, match, out);
  return out;
}

inline std::vector<const Node*> of_kind(const Node& root, ui::detail::Kind kind) {
  return find_all(root, [kind](const Node& n) { return n.kind == kind; });
}

// The innermost button that shows `text`.
inline const ui::detail::ButtonNode* button_showing(const Node& root, std::string_view text) {
  const ui::detail::ButtonNode* found = nullptr;
  for (const Node* b : of_kind(root, ui::detail::Kind::Button))
    if (ui::inspect::find_text(*b, text)) found = static_cast<const ui::detail::ButtonNode*>(b);
  return found;
}

inline ui::ButtonStyle look(const ui::detail::ButtonNode& button, ui::ButtonStatus status = ui::ButtonStatus::Active) {
  return button.style(ui::zelvan_theme(), status);
}

inline ui::ContainerStyle look(const Node& container) {
  return static_cast<const ui::detail::ContainerNode&>(container).style(ui::zelvan_theme());
}

// The debug text of the message pressing the button showing `text` sends; none when nothing.
inline std::optional<std::string> pressed(const El& view, std::string_view text) {
  auto message = ui::inspect::press(view, text);
  if (!message) return std::nullopt;
  return debug_text(*message);
}

inline std::string debug_of(const ui::AnyMessage& message) {
  return message ? debug_text(*static_cast<const Message*>(message.get())) : std::string("none");
}

inline std::vector<std::string> tips(const Node& root) {
  std::vector<std::string> out;
  for (const Node* n : of_kind(root, ui::detail::Kind::Tooltip))
    out.push_back(static_cast<const ui::detail::TooltipNode*>(n)->tip);
  return out;
}

// The texts of a node's direct text children, in order.
inline std::vector<std::string> child_texts(const Node& node) {
  std::vector<std::string> out;
  for (const auto& child : node.children)
    if (child->kind == ui::detail::Kind::Text)
      out.push_back(static_cast<const ui::detail::TextNode&>(*child).content);
  return out;
}

// Switches the interface language for the life of the object, then back to English.
class InLanguage {
 public:
  explicit InLanguage(std::string_view code) { i18n::set_language(code); }
  ~InLanguage() { i18n::set_language("en"); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

}  // namespace zelvan::studio::testing
