#pragma once
// Element trees: what a view returns. An `Element<Message>` is a light value (one heap node per
// element) that the runtime turns into widgets; building one touches no widget. The builders
// below are named after what they show; each becomes an element when passed where one is
// expected. A builder is moved into its parent: pass a named one with std::move.
//
//   using El = ui::Element<Message>;
//   El view(const State& s) {
//     return ui::column<Message>(
//                ui::text("Zelvan").size(18).color(s.accent),
//                ui::button<Message>(ui::text("Save")).on_press(Message{Save{}}),
//                ui::horizontal_space())
//         .spacing(8)
//         .padding(10);
//   }
#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

#include "zelvan/ui/node.hpp"

namespace zelvan::ui {

template <class Message>
class Element {
 public:
  explicit Element(detail::NodePtr node) : node_(std::move(node)) {}

  // Wraps the messages of this element (a component's view) into the enclosing view's
  // message type: `menu.view().map([](LanguageMessage m) { return Message{Language{m}}; })`.
  template <class F>
  auto map(F f) && {
    using Out = std::invoke_result_t<F&, Message&&>;
    auto wrapper = std::make_unique<detail::MapNode>();
    wrapper->mapper = [f = std::move(f)](AnyMessage m) mutable -> AnyMessage {
      return detail::erase<Out>(f(detail::take<Message>(std::move(m))));
    };
    wrapper->children.push_back(std::move(node_));
    detail::finish(*wrapper);
    return Element<Out>(std::move(wrapper));
  }

  // Gives the element an identity among its siblings (see `detail::Node::id`).
  Element id(std::string id) && {
    node_->id = std::move(id);
    return std::move(*this);
  }

  const detail::Node& node() const { return *node_; }
  detail::NodePtr take() && { return std::move(node_); }

 private:
  detail::NodePtr node_;
};

namespace detail {

// Setters shared by every builder. They return the builder as an rvalue so that calls chain
// on temporaries and the result converts into an element.
template <class Derived, class NodeT>
class Builder {
 public:
  Derived&& width(Length length) {
    node_->width = length;
    node_->width_given = true;
    return self();
  }
  Derived&& height(Length length) {
    node_->height = length;
    node_->height_given = true;
    return self();
  }
  Derived&& id(std::string id) {
    node_->id = std::move(id);
    return self();
  }

 protected:
  explicit Builder(std::unique_ptr<NodeT> node) : node_(std::move(node)) {}
  Derived&& self() { return static_cast<Derived&&>(*this); }
  NodePtr build() {
    finish(*node_);
    return std::move(node_);
  }
  std::unique_ptr<NodeT> node_;
};

}  // namespace detail

// ---- Elements that carry no message: convert into an element of any message type.

class Text : public detail::Builder<Text, detail::TextNode> {
 public:
  explicit Text(std::string content);
  Text&& size(float pixels);
  Text&& color(Color color);
  Text&& color_maybe(std::optional<Color> color);
  Text&& wrapping(Wrapping wrapping);
  Text&& font(Font font);
  Text&& align_x(Align align);
  Text&& align_y(Align align);

  template <class M>
  operator Element<M>() && {
    return Element<M>(build());
  }
};
inline Text text(std::string content) { return Text(std::move(content)); }

class Space : public detail::Builder<Space, detail::Node> {
 public:
  Space(Length width, Length height);
  template <class M>
  operator Element<M>() && {
    return Element<M>(build());
  }
};
inline Space space(Length width, Length height) { return Space(width, height); }
inline Space horizontal_space() { return Space(Fill, Shrink); }  // takes the free width
inline Space vertical_space() { return Space(Shrink, Fill); }    // takes the free height

class Rule : public detail::Builder<Rule, detail::RuleNode> {
 public:
  Rule(bool horizontal, float thickness);
  template <class M>
  operator Element<M>() && {
    return Element<M>(build());
  }
};
// A one-pixel line across the free width, in a band `height` pixels high.
inline Rule horizontal_rule(float height) { return Rule(true, height); }
inline Rule vertical_rule(float width) { return Rule(false, width); }

// ---- Layout elements.

namespace detail {

// What rows and columns share: children, spacing and padding.
template <class Derived, class M>
class FlexBuilder : public Builder<Derived, FlexNode> {
 public:
  Derived&& push(Element<M> child) {
    this->node_->children.push_back(std::move(child).take());
    return this->self();
  }
  Derived&& spacing(float pixels) {
    this->node_->spacing = pixels;
    return this->self();
  }
  Derived&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }

 protected:
  explicit FlexBuilder(Kind kind) : Builder<Derived, FlexNode>(std::make_unique<FlexNode>(kind)) {}
};

template <class B, class... Children>
B collect(Children&&... children) {
  B b;
  (b.push(std::forward<Children>(children)), ...);
  return b;
}

template <class B, class M>
B collect_all(std::vector<Element<M>> children) {
  B b;
  for (auto& c : children) b.push(std::move(c));
  return b;
}

}  // namespace detail

template <class M>
class Row : public detail::FlexBuilder<Row<M>, M> {
 public:
  Row() : detail::FlexBuilder<Row<M>, M>(detail::Kind::Row) {}
  Row&& align_y(Align align) {
    this->node_->align = align;
    return this->self();
  }
  // Lays the children out in the opposite order (right-to-left writing). The element tree
  // itself holds the reversed order; nothing else mirrors rows.
  Row&& reversed(bool reverse = true) {
    reversed_ = reverse;
    return this->self();
  }
  operator Element<M>() && {
    if (reversed_) std::reverse(this->node_->children.begin(), this->node_->children.end());
    return Element<M>(this->build());
  }

 private:
  bool reversed_ = false;
};

template <class M>
class Column : public detail::FlexBuilder<Column<M>, M> {
 public:
  Column() : detail::FlexBuilder<Column<M>, M>(detail::Kind::Column) {}
  Column&& align_x(Align align) {
    this->node_->align = align;
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};

// Layers drawn over each other, the first at the bottom. The stack is as large as its first
// layer; the others are laid out within that size. The topmost widget under the pointer
// takes it.
template <class M>
class Stack : public detail::Builder<Stack<M>, detail::Node> {
  using Base = detail::Builder<Stack<M>, detail::Node>;

 public:
  Stack() : Base(std::make_unique<detail::Node>(detail::Kind::Stack)) {}
  Stack&& push(Element<M> layer) {
    this->node_->children.push_back(std::move(layer).take());
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};

template <class M, class... Children>
Row<M> row(Children&&... children) {
  return detail::collect<Row<M>>(std::forward<Children>(children)...);
}
template <class M>
Row<M> row(std::vector<Element<M>> children) {
  return detail::collect_all<Row<M>>(std::move(children));
}
template <class M, class... Children>
Column<M> column(Children&&... children) {
  return detail::collect<Column<M>>(std::forward<Children>(children)...);
}
template <class M>
Column<M> column(std::vector<Element<M>> children) {
  return detail::collect_all<Column<M>>(std::move(children));
}
template <class M, class... Layers>
Stack<M> stack(Layers&&... layers) {
  return detail::collect<Stack<M>>(std::forward<Layers>(layers)...);
}

// One child with padding, alignment, size limits and an optional painted look.
template <class M>
class Container : public detail::Builder<Container<M>, detail::ContainerNode> {
  using Base = detail::Builder<Container<M>, detail::ContainerNode>;

 public:
  explicit Container(Element<M> content) : Base(std::make_unique<detail::ContainerNode>()) {
    this->node_->children.push_back(std::move(content).take());
  }
  Container&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  Container&& max_width(float pixels) {
    this->node_->max_width = pixels;
    return this->self();
  }
  Container&& max_height(float pixels) {
    this->node_->max_height = pixels;
    return this->self();
  }
  Container&& align_x(Align align) {
    this->node_->align_x = align;
    return this->self();
  }
  Container&& align_y(Align align) {
    this->node_->align_y = align;
    return this->self();
  }
  // Takes the given width and centres the content across it (likewise for the height).
  Container&& center_x(Length width) { return this->width(width).align_x(Align::Center); }
  Container&& center_y(Length height) { return this->height(height).align_y(Align::Center); }
  Container&& center(Length both) { return center_x(both).center_y(both); }
  // Content outside the container's bounds is cut off.
  Container&& clip(bool on = true) {
    this->node_->clip = on;
    return this->self();
  }
  // Presses, moves and wheel turns over the container stop here.
  Container&& opaque(bool on = true) {
    this->node_->opaque = on;
    return this->self();
  }
  Container&& style(ContainerStyle style) {
    this->node_->style = [style](const Theme&) { return style; };
    return this->self();
  }
  template <class F>
    requires std::is_invocable_r_v<ContainerStyle, F&, const Theme&>
  Container&& style(F f) {
    this->node_->style = std::move(f);
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Container<M> container(Element<M> content) {
  return Container<M>(std::move(content));
}

// Shows `content` in a window onto it that scrolls along one axis; the offset stays with
// the widget across rebuilds.
template <class M>
class Scrollable : public detail::Builder<Scrollable<M>, detail::ScrollableNode> {
  using Base = detail::Builder<Scrollable<M>, detail::ScrollableNode>;

 public:
  explicit Scrollable(Element<M> content) : Base(std::make_unique<detail::ScrollableNode>()) {
    this->node_->children.push_back(std::move(content).take());
  }
  Scrollable&& direction(ScrollDirection direction) {
    this->node_->direction = direction;
    return this->self();
  }
  Scrollable&& scrollbar(Scrollbar bar) {
    this->node_->bar = bar;
    return this->self();
  }
  // `f(viewport)` gives the message sent whenever the offset or the window's size changes
  // (scrolled by the user, laid out anew), so that a view may build only what can be seen.
  template <class F>
    requires std::is_invocable_r_v<M, F&, Viewport>
  Scrollable&& on_scroll(F f) {
    this->node_->on_scroll = [f = std::move(f)](Viewport v) mutable { return detail::erase<M>(f(v)); };
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Scrollable<M> scrollable(Element<M> content) {
  return Scrollable<M>(std::move(content));
}

// ---- Interactive elements.

// A pressable box around any content. Without a message it is drawn disabled and sends
// nothing. It never takes the keyboard focus.
template <class M>
class Button : public detail::Builder<Button<M>, detail::ButtonNode> {
  using Base = detail::Builder<Button<M>, detail::ButtonNode>;

 public:
  explicit Button(Element<M> content) : Base(std::make_unique<detail::ButtonNode>()) {
    this->node_->children.push_back(std::move(content).take());
  }
  Button&& on_press(M message) {
    this->node_->on_press = detail::erase(std::move(message));
    return this->self();
  }
  Button&& on_press_maybe(std::optional<M> message) {
    if (message) return on_press(std::move(*message));
    this->node_->on_press.reset();
    return this->self();
  }
  Button&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  template <class F>
    requires std::is_invocable_r_v<ButtonStyle, F&, const Theme&, ButtonStatus>
  Button&& style(F f) {
    this->node_->style = std::move(f);
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Button<M> button(Element<M> content) {
  return Button<M>(std::move(content));
}

namespace detail {

// What the one-line and the multi-line text fields share. The typed text is the widget's own:
// the element's value is written into the field only when it differs from the value of the
// previous view, so a model that keeps an older value never overwrites what the user is typing.
template <class Derived, class M, class NodeT>
class TextFieldBuilder : public Builder<Derived, NodeT> {
 public:
  // `f(text)` gives the message for each edit.
  template <class F>
    requires std::is_invocable_r_v<M, F&, const std::string&>
  Derived&& on_input(F f) {
    this->node_->on_input = [f = std::move(f)](const std::string& t) mutable {
      return erase<M>(f(t));
    };
    return this->self();
  }
  Derived&& size(float pixels) {
    this->node_->size = pixels;
    return this->self();
  }
  Derived&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }

 protected:
  TextFieldBuilder(std::string placeholder, std::string value)
      : Builder<Derived, NodeT>(std::make_unique<NodeT>()) {
    this->node_->placeholder = std::move(placeholder);
    this->node_->value = std::move(value);
    this->node_->width = Fill;
    this->node_->width_given = true;
  }
};

}  // namespace detail

// A one-line text field.
template <class M>
class TextInput : public detail::TextFieldBuilder<TextInput<M>, M, detail::TextInputNode> {
 public:
  TextInput(std::string placeholder, std::string value)
      : detail::TextFieldBuilder<TextInput<M>, M, detail::TextInputNode>(std::move(placeholder),
                                                                         std::move(value)) {}
  TextInput&& on_submit(M message) {
    this->node_->on_submit = detail::erase(std::move(message));
    return this->self();
  }
  // Shows a bullet for each typed character (passwords, stream keys).
  TextInput&& secure(bool on = true) {
    this->node_->secure = on;
    return this->self();
  }
  // For fields that show the model's value in a form of their own (rounded, padded): while the
  // field has the focus, a new value for which `f(typed text, value)` holds leaves the typing
  // alone, and when the editing ends the field shows the value.
  template <class F>
    requires std::is_invocable_r_v<bool, F&, const std::string&, const std::string&>
  TextInput&& reads_as(F f) {
    this->node_->reads_as = std::move(f);
    return this->self();
  }
};
template <class M>
TextInput<M> text_input(std::string placeholder, std::string value) {
  return TextInput<M>(std::move(placeholder), std::move(value));
}

// A text field of several lines (Enter starts a new line; Tab moves the focus on). Without
// `on_input` its text cannot be changed. Unless given a height, it is four lines high.
template <class M>
class TextEditor : public detail::TextFieldBuilder<TextEditor<M>, M, detail::TextEditorNode> {
 public:
  TextEditor(std::string placeholder, std::string value)
      : detail::TextFieldBuilder<TextEditor<M>, M, detail::TextEditorNode>(std::move(placeholder),
                                                                           std::move(value)) {}
};
template <class M>
TextEditor<M> text_editor(std::string placeholder, std::string value) {
  return TextEditor<M>(std::move(placeholder), std::move(value));
}

}  // namespace zelvan::ui
