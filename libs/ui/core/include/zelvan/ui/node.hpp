#pragma once
// The message-free form of an element tree. `Element<Message>` is a typed handle around one of
// these nodes; the reconciler and the layout read them. Messages are kept type-erased here
// (`AnyMessage`) so that none of this is a template.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zelvan/ui/style.hpp"
#include "zelvan/ui/theme.hpp"

namespace zelvan::ui {

// A message of the program's own type. An element keeps the messages it sends and shares them
// with each delivery; a message made for one delivery (by a task, a map or a subscription) has
// one owner, and `take` moves it out instead of copying.
using AnyMessage = std::shared_ptr<const void>;

// What a scrollable shows of its content: how far it is scrolled and how large its window is,
// in logical pixels.
struct Viewport {
  float offset = 0;
  float width = 0, height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

namespace detail {

enum class Kind : std::uint8_t {
  Row, Column, Stack, Container, Space, Text, Button, Scrollable, Rule, TextInput, Map,
  Checkbox, Toggler, Slider, PickList, ProgressBar, Tooltip, MouseArea, Wrap, Image, Canvas,
  TextEditor,
};

struct Node {
  explicit Node(Kind k) : kind(k) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  Kind kind;
  // The lengths the layout uses. Where a builder was not given one, `finish` derives it
  // from the content (a row holding a filling child fills too).
  Length width = Shrink;
  Length height = Shrink;
  bool width_given = false;
  bool height_given = false;
  // Gives the element an identity of its own among its siblings (kept when siblings come
  // and go) and lets tasks find it (focus).
  std::string id;
  std::vector<std::unique_ptr<Node>> children;
};
using NodePtr = std::unique_ptr<Node>;

struct FlexNode final : Node {  // Row and Column
  using Node::Node;
  float spacing = 0;
  Padding padding;
  Align align = Align::Start;  // of the children across the main axis
};

struct ContainerNode final : Node {
  ContainerNode() : Node(Kind::Container) {}
  Padding padding;
  float max_width = unbounded;
  float max_height = unbounded;
  Align align_x = Align::Start;
  Align align_y = Align::Start;
  bool clip = false;
  bool opaque = false;  // takes every press, move and wheel over it
  std::function<ContainerStyle(const Theme&)> style;  // empty: paints nothing
};

struct TextNode final : Node {
  TextNode() : Node(Kind::Text) {}
  std::string content;
  float size = 0;  // 0: the program's default text size
  std::optional<Color> color;  // empty: inherited from the enclosing button or container
  Wrapping wrapping = Wrapping::Word;
  Font font = Font::Sans;
  Align align_x = Align::Start;
  Align align_y = Align::Start;
};

struct ButtonNode final : Node {
  ButtonNode() : Node(Kind::Button) {}
  AnyMessage on_press;  // empty: disabled
  Padding padding{5, 10};
  std::function<ButtonStyle(const Theme&, ButtonStatus)> style;  // empty: primary
};

struct ScrollableNode final : Node {
  ScrollableNode() : Node(Kind::Scrollable) {}
  ScrollDirection direction = ScrollDirection::Vertical;
  Scrollbar bar;
  std::function<AnyMessage(Viewport)> on_scroll;  // empty: the view is not told
};

struct RuleNode final : Node {
  RuleNode() : Node(Kind::Rule) {}
  bool horizontal = true;
  float thickness = 1;  // room taken across the line; the line itself is one pixel wide
};

// What the one-line and the multi-line text fields share.
struct TextFieldNode : Node {
  using Node::Node;
  std::string value;  // in the multi-line field, lines separated by "\n"
  std::string placeholder;
  float size = 0;
  Padding padding{5};
  std::function<AnyMessage(const std::string&)> on_input;  // empty: read-only
};

struct TextInputNode final : TextFieldNode {
  TextInputNode() : TextFieldNode(Kind::TextInput) {}
  AnyMessage on_submit;
  bool secure = false;  // shows a bullet per character (passwords, keys)
  // Whether a typed text stands for a value the model shows (typed "12.5" for a value shown
  // rounded as "13"); empty: only the same text does.
  std::function<bool(const std::string& typed, const std::string& value)> reads_as;
};

struct TextEditorNode final : TextFieldNode {
  TextEditorNode() : TextFieldNode(Kind::TextEditor) {}
};

// Turns the messages of its one child into the messages of the enclosing view.
struct MapNode final : Node {
  MapNode() : Node(Kind::Map) {}
  std::function<AnyMessage(AnyMessage)> mapper;
};

// Wraps a message of the program's type. The object is not const, so that its last owner may
// move it out (`take`). A program whose message type is costly to instantiate gives it an
// `AnyMessage erase_message(M&&)` beside the type (found by its argument), compiled once, so
// that no file that sends a message instantiates the shared pointer's making for it.
template <class M>
AnyMessage erase(M message) {
  if constexpr (requires { erase_message(std::move(message)); })
    return erase_message(std::move(message));
  else
    return std::make_shared<M>(std::move(message));
}

// The message itself: moved out when `message` is its only owner, else copied (an element's
// message stays with the element for the next press).
template <class M>
M take(AnyMessage&& message) {
  const M* held = static_cast<const M*>(message.get());
  if (message.use_count() == 1) return std::move(*const_cast<M*>(held));
  return *held;
}

// Derives the lengths not given to the node from its children. Called once when a builder
// becomes an element.
void finish(Node& node);

}  // namespace detail
}  // namespace zelvan::ui
