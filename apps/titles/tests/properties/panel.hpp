#pragma once
// Reading the property panel's element trees: an App whose one layer is selected, the slider
// under a caption, every element of a kind, and the message an element would send.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../layers.hpp"
#include "../support.hpp"
#include "../view/tree.hpp"
#include "messages.hpp"
#include "pieces.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {

using ui::detail::Kind;

inline std::string sent(const ui::AnyMessage& message) {
  return message ? describe(*static_cast<const Message*>(message.get())) : "nothing";
}

template <class T>
std::vector<const T*> all_of(const Node& root, Kind kind) {
  std::vector<const T*> out;
  find_node(root, [&](const Node& n) {
    if (n.kind == kind) out.push_back(static_cast<const T*>(&n));
    return false;
  });
  return out;
}

// The slider of the `pieces::edit_slider` whose caption line starts with "caption: ".
inline const ui::detail::SliderNode* slider_of(const Node& root, std::string_view caption) {
  const Node* column = find_node(root, [&](const Node& n) {
    if (n.kind != Kind::Column || n.children.size() != 2 || n.children[0]->kind != Kind::Text) return false;
    const auto& line = static_cast<const ui::detail::TextNode&>(*n.children[0]).content;
    return line.starts_with(std::string(caption) + ": ") && n.children[1]->kind == Kind::Slider;
  });
  return column ? static_cast<const ui::detail::SliderNode*>(column->children[1].get()) : nullptr;
}

// A slider's range and step, and the message of one movement.
struct SliderCase {
  const char* caption;
  float low, high, step;
  float moved_to;
  const char* sends;
};
inline void expect_slider(const Node& root, const SliderCase& c) {
  SCOPED_TRACE(c.caption);
  const auto* slider = slider_of(root, c.caption);
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->min, c.low);
  EXPECT_EQ(slider->max, c.high);
  EXPECT_EQ(slider->step, c.step);
  EXPECT_EQ(sent(slider->on_change(c.moved_to)), c.sends);
}

// The caption line of that slider ("Corner radius: 8").
inline std::string slider_caption(const Node& root, std::string_view caption) {
  for (const std::string& t : ui::inspect::texts(root))
    if (t.starts_with(std::string(caption) + ": ")) return t;
  return "";
}

inline const ui::detail::TextInputNode* input_by_id(const Node& root, std::string_view id) {
  const Node* n = ui::inspect::find_id(root, id);
  return n && n->kind == Kind::TextInput ? static_cast<const ui::detail::TextInputNode*>(n) : nullptr;
}

inline const ui::detail::PickListNode* pick_list_by_id(const Node& root, std::string_view id) {
  const Node* n = ui::inspect::find_id(root, id);
  return n && n->kind == Kind::PickList ? static_cast<const ui::detail::PickListNode*>(n) : nullptr;
}

// The check box showing this caption.
inline const ui::detail::SwitchNode* checkbox_of(const Node& root, std::string_view caption) {
  return static_cast<const ui::detail::SwitchNode*>(find_node(root, [&](const Node& n) {
    return n.kind == Kind::Checkbox && static_cast<const ui::detail::SwitchNode&>(n).label == caption;
  }));
}

inline media::Layer rect_layer() {
  media::Layer l = text("", "");
  l.name = "Shape";
  media::kind::Rect r;
  r.color = {16, 20, 32, 220};
  r.radius = 8;
  r.border_color = {255, 255, 255, 255};
  l.kind = r;
  return l;
}

inline media::Layer image_layer(std::filesystem::path path) {
  media::Layer l = text("", "");
  l.name = "Logo";
  l.kind = media::kind::Image{std::move(path), 1.0f, ""};
  return l;
}

inline media::Layer countdown(float seconds) {
  media::Layer l = clock_face("Countdown");
  auto& c = std::get<media::kind::Clock>(l.kind);
  c.mode = media::ClockMode::CountDown;
  c.duration = seconds;
  return l;
}

// The kind of the one layer, changed by `change`.
template <class K, class F>
media::Layer changed(media::Layer layer, F change) {
  change(std::get<K>(layer.kind));
  return layer;
}

class PropertiesTest : public TitlesTest {
 protected:
  // The App with `layer` as its only layer, selected.
  App selecting(media::Layer layer) {
    App app = make_app();
    app.tmpl = with_layers({std::move(layer)});
    app.selected = 0;
    return app;
  }
};

}  // namespace zelvan::titles::testing
