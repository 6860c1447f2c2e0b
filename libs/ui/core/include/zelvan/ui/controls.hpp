#pragma once
// Input controls and the elements that wrap or arrange others: check box, toggler, sliders,
// pick list, progress bar, tooltip, mouse area and the wrapping row.
//
//   ui::slider<Message>(0, 1.4f, volume, [id](float v) { return Message{Volume{id, v}}; })
//       .step(0.01f).vertical().width(16);
//   ui::pick_list<Message>(names, chosen, [](const std::string& s) { return Message{Pick{s}}; })
//       .placeholder("Choose");
//
// Controls show what the element says and nothing else: a slider moved by the user sends
// messages and moves only when the next view gives it the new value, and a value the view
// changes is never sent back as a message.
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelvan/ui/element.hpp"

namespace zelvan::ui {

namespace detail {

// Check box and toggler: a mark, then the label.
struct SwitchNode final : Node {
  using Node::Node;  // Kind::Checkbox or Kind::Toggler
  std::string label;
  bool checked = false;
  float mark_size = 0;  // 0: the default of the kind (16 for a check box, 20 for a toggler)
  float text_size = 0;  // 0: the program's default text size
  float spacing = 8;    // between the mark and the label
  std::function<AnyMessage(bool)> on_toggle;  // empty: disabled
};

struct SliderNode final : Node {
  SliderNode() : Node(Kind::Slider) {}
  bool vertical = false;
  float min = 0, max = 1, step = 1;
  float value = 0;
  std::function<AnyMessage(float)> on_change;
  AnyMessage on_release;  // empty: nothing sent when the handle is let go
};

struct PickListNode final : Node {
  PickListNode() : Node(Kind::PickList) {}
  std::vector<std::string> labels;
  std::optional<std::string> selected;  // shown as it is, listed or not
  std::string placeholder;              // shown while nothing is selected
  float text_size = 0;
  Padding padding{5, 10};
  std::function<AnyMessage(std::size_t)> on_select;  // by index into `labels`
};

struct ProgressBarNode final : Node {
  ProgressBarNode() : Node(Kind::ProgressBar) {}
  float min = 0, max = 1, value = 0;
  bool vertical = false;  // fills from the bottom up
};

enum class TooltipPosition : std::uint8_t { Top, Bottom };

// A tip shown over the window while the pointer is on the one child.
struct TooltipNode final : Node {
  TooltipNode() : Node(Kind::Tooltip) {}
  std::string tip;
  TooltipPosition position = TooltipPosition::Bottom;
  float gap = 0;
  float text_size = 12;
  Padding padding{6};
  std::function<ContainerStyle(const Theme&)> style;  // empty: the rounded box
};

struct MouseAreaNode final : Node {
  MouseAreaNode() : Node(Kind::MouseArea) {}
  AnyMessage on_press, on_release, on_double_click, on_enter, on_leave;
};

// Children in lines as wide as the room allows, starting a new line where the next child
// would not fit.
struct WrapNode final : Node {
  WrapNode() : Node(Kind::Wrap) {}
  float spacing = 0;       // between the children of a line
  float line_spacing = 0;  // between lines
  Padding padding;
  Align align = Align::Start;  // of the children within the height of their line
  bool right_to_left = false;  // lines start at the right edge and run leftwards
};

template <class M, class F, class... Args>
auto erase_each(F f) {
  return [f = std::move(f)](Args... args) mutable -> AnyMessage {
    return erase<M>(f(std::forward<Args>(args)...));
  };
}

}  // namespace detail

using detail::TooltipPosition;

// ---- Check box and toggler

template <class M>
class Switch : public detail::Builder<Switch<M>, detail::SwitchNode> {
  using Base = detail::Builder<Switch<M>, detail::SwitchNode>;

 public:
  Switch(detail::Kind kind, std::string label, bool checked)
      : Base(std::make_unique<detail::SwitchNode>(kind)) {
    this->node_->label = std::move(label);
    this->node_->checked = checked;
  }
  // `f(new state)` gives the message sent when the user flips it.
  template <class F>
    requires std::is_invocable_r_v<M, F&, bool>
  Switch&& on_toggle(F f) {
    this->node_->on_toggle = detail::erase_each<M, F, bool>(std::move(f));
    return this->self();
  }
  // The side of the check box, or the height of the toggler.
  Switch&& size(float pixels) {
    this->node_->mark_size = pixels;
    return this->self();
  }
  Switch&& text_size(float pixels) {
    this->node_->text_size = pixels;
    return this->self();
  }
  Switch&& spacing(float pixels) {
    this->node_->spacing = pixels;
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Switch<M> checkbox(std::string label, bool checked) {
  return Switch<M>(detail::Kind::Checkbox, std::move(label), checked);
}
template <class M>
Switch<M> toggler(std::string label, bool on) {
  return Switch<M>(detail::Kind::Toggler, std::move(label), on);
}

// ---- Sliders

// A handle on a rail over [min, max], in steps of `step` from `min`. Dragging sends
// `f(value)` each time the stepped value under the pointer changes.
template <class M>
class Slider : public detail::Builder<Slider<M>, detail::SliderNode> {
  using Base = detail::Builder<Slider<M>, detail::SliderNode>;

 public:
  template <class F>
    requires std::is_invocable_r_v<M, F&, float>
  Slider(float min, float max, float value, F on_change)
      : Base(std::make_unique<detail::SliderNode>()) {
    auto& n = *this->node_;
    n.min = min;
    n.max = std::max(min, max);
    n.value = value;
    n.on_change = detail::erase_each<M, F, float>(std::move(on_change));
    vertical(false);
  }
  Slider&& step(float step) {
    this->node_->step = step;
    return this->self();
  }
  // Sent once when the handle is let go after a press on the slider.
  Slider&& on_release(M message) {
    this->node_->on_release = detail::erase(std::move(message));
    return this->self();
  }
  // A vertical slider runs from `min` at the bottom to `max` at the top.
  Slider&& vertical(bool on = true) {
    auto& n = *this->node_;
    n.vertical = on;
    if (!n.width_given) n.width = on ? Length(22) : Fill;
    if (!n.height_given) n.height = on ? Fill : Length(22);
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M, class F>
Slider<M> slider(float min, float max, float value, F on_change) {
  return Slider<M>(min, max, value, std::move(on_change));
}
template <class M, class F>
Slider<M> vertical_slider(float min, float max, float value, F on_change) {
  return std::move(Slider<M>(min, max, value, std::move(on_change)).vertical());
}

// ---- Pick list

// A button showing the selection (or the placeholder) that opens the list of options.
template <class M>
class PickList : public detail::Builder<PickList<M>, detail::PickListNode> {
  using Base = detail::Builder<PickList<M>, detail::PickListNode>;

 public:
  PickList() : Base(std::make_unique<detail::PickListNode>()) {}
  PickList&& placeholder(std::string text) {
    this->node_->placeholder = std::move(text);
    return this->self();
  }
  PickList&& text_size(float pixels) {
    this->node_->text_size = pixels;
    return this->self();
  }
  PickList&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  detail::PickListNode& node() { return *this->node_; }
  operator Element<M>() && { return Element<M>(this->build()); }
};

// Options of any type, each shown as `label(option)`; choosing one sends `on_select(option)`.
// The selection is shown as its label even when it is not among the options.
template <class M, class T, class Label, class F>
  requires std::is_invocable_r_v<std::string, Label&, const T&> &&
           std::is_invocable_r_v<M, F&, const T&>
PickList<M> pick_list(std::vector<T> options, const std::optional<T>& selected, Label label,
                      F on_select) {
  PickList<M> list;
  auto& n = list.node();
  for (const T& o : options) n.labels.push_back(label(o));
  if (selected) n.selected = label(*selected);
  n.on_select = [options = std::move(options), f = std::move(on_select)](std::size_t i) mutable {
    return detail::erase<M>(f(options.at(i)));
  };
  return list;
}
// Options that are their own labels; `selected` may be any text.
template <class M, class F>
  requires std::is_invocable_r_v<M, F&, const std::string&>
PickList<M> pick_list(std::vector<std::string> options, std::optional<std::string> selected,
                      F on_select) {
  return pick_list<M>(std::move(options), selected, [](const std::string& s) { return s; },
                      std::move(on_select));
}

// ---- Progress bar

class ProgressBar : public detail::Builder<ProgressBar, detail::ProgressBarNode> {
 public:
  ProgressBar(float min, float max, float value);
  // Fills from the bottom up; `thickness` wide and as high as the room.
  ProgressBar&& vertical(float thickness);
  template <class M>
  operator Element<M>() && {
    return Element<M>(build());
  }
};
// Filled in the theme's primary colour in proportion of `value` within [min, max].
inline ProgressBar progress_bar(float min, float max, float value) {
  return ProgressBar(min, max, value);
}

// ---- Tooltip

// Shows `tip` as soon as the pointer is over the content, beside it and kept inside the window.
template <class M>
class Tooltip : public detail::Builder<Tooltip<M>, detail::TooltipNode> {
  using Base = detail::Builder<Tooltip<M>, detail::TooltipNode>;

 public:
  Tooltip(Element<M> content, std::string tip, TooltipPosition position)
      : Base(std::make_unique<detail::TooltipNode>()) {
    this->node_->children.push_back(std::move(content).take());
    this->node_->tip = std::move(tip);
    this->node_->position = position;
  }
  Tooltip&& gap(float pixels) {
    this->node_->gap = pixels;
    return this->self();
  }
  Tooltip&& text_size(float pixels) {
    this->node_->text_size = pixels;
    return this->self();
  }
  Tooltip&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  template <class F>
    requires std::is_invocable_r_v<ContainerStyle, F&, const Theme&>
  Tooltip&& style(F f) {
    this->node_->style = std::move(f);
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Tooltip<M> tooltip(Element<M> content, std::string tip,
                   TooltipPosition position = TooltipPosition::Bottom) {
  return Tooltip<M>(std::move(content), std::move(tip), position);
}

// ---- Mouse area

// Sends messages for left-button presses, releases and double clicks over its content and
// for the pointer entering and leaving it. Presses the content takes do not reach it.
template <class M>
class MouseArea : public detail::Builder<MouseArea<M>, detail::MouseAreaNode> {
  using Base = detail::Builder<MouseArea<M>, detail::MouseAreaNode>;

 public:
  explicit MouseArea(Element<M> content) : Base(std::make_unique<detail::MouseAreaNode>()) {
    this->node_->children.push_back(std::move(content).take());
  }
  MouseArea&& on_press(M m) { return set(&detail::MouseAreaNode::on_press, std::move(m)); }
  MouseArea&& on_release(M m) { return set(&detail::MouseAreaNode::on_release, std::move(m)); }
  MouseArea&& on_double_click(M m) {
    return set(&detail::MouseAreaNode::on_double_click, std::move(m));
  }
  MouseArea&& on_enter(M m) { return set(&detail::MouseAreaNode::on_enter, std::move(m)); }
  MouseArea&& on_leave(M m) { return set(&detail::MouseAreaNode::on_leave, std::move(m)); }
  operator Element<M>() && { return Element<M>(this->build()); }

 private:
  MouseArea&& set(AnyMessage detail::MouseAreaNode::*slot, M m) {
    (*this->node_).*slot = detail::erase(std::move(m));
    return this->self();
  }
};
template <class M>
MouseArea<M> mouse_area(Element<M> content) {
  return MouseArea<M>(std::move(content));
}

// ---- Wrapping row

template <class M>
class Wrap : public detail::Builder<Wrap<M>, detail::WrapNode> {
  using Base = detail::Builder<Wrap<M>, detail::WrapNode>;

 public:
  Wrap() : Base(std::make_unique<detail::WrapNode>()) {}
  Wrap&& push(Element<M> child) {
    this->node_->children.push_back(std::move(child).take());
    return this->self();
  }
  Wrap&& spacing(float pixels) {
    this->node_->spacing = pixels;
    return this->self();
  }
  Wrap&& line_spacing(float pixels) {
    this->node_->line_spacing = pixels;
    return this->self();
  }
  Wrap&& padding(Padding padding) {
    this->node_->padding = padding;
    return this->self();
  }
  Wrap&& align_y(Align align) {
    this->node_->align = align;
    return this->self();
  }
  // Fills each line from the right edge leftwards (right-to-left writing); the children keep
  // their order, so the first still opens the first line.
  Wrap&& right_to_left(bool on = true) {
    this->node_->right_to_left = on;
    return this->self();
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
template <class M>
Wrap<M> wrap(std::vector<Element<M>> children) {
  return detail::collect_all<Wrap<M>>(std::move(children));
}
template <class M, class... Children>
Wrap<M> wrap(Children&&... children) {
  return detail::collect<Wrap<M>>(std::forward<Children>(children)...);
}

}  // namespace zelvan::ui
