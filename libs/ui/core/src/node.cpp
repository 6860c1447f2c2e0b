#include "zelvan/ui/node.hpp"

#include "zelvan/ui/element.hpp"

namespace zelvan::ui {
namespace detail {
namespace {

// A container-like element fills along an axis when its content does.
Length fluid(Length content) { return content.is_fill() ? Fill : Shrink; }

// A row, column or stack fills along an axis as soon as one of the children that set its
// size fills, taking that child's share.
Length enclosing(const std::vector<NodePtr>& children, bool horizontal, std::size_t count) {
  for (std::size_t i = 0; i < count && i < children.size(); ++i) {
    Length l = horizontal ? children[i]->width : children[i]->height;
    if (l.is_fill()) return l;
  }
  return Shrink;
}

}  // namespace

void finish(Node& node) {
  Length w = node.width, h = node.height;
  const auto& ch = node.children;
  switch (node.kind) {
    case Kind::Row:
    case Kind::Column:
      w = enclosing(ch, true, ch.size());
      h = enclosing(ch, false, ch.size());
      break;
    case Kind::Stack:  // the bottom layer sets the stack's size
      w = enclosing(ch, true, 1);
      h = enclosing(ch, false, 1);
      break;
    case Kind::Container:
    case Kind::Button:
    case Kind::Tooltip:
    case Kind::MouseArea:
      w = fluid(ch.front()->width);
      h = fluid(ch.front()->height);
      break;
    case Kind::Scrollable: {  // content cannot fill along the scrolling axis
      bool vertical = static_cast<ScrollableNode&>(node).direction == ScrollDirection::Vertical;
      w = vertical ? fluid(ch.front()->width) : Shrink;
      h = vertical ? Shrink : fluid(ch.front()->height);
      break;
    }
    case Kind::Map:
      w = ch.front()->width;
      h = ch.front()->height;
      break;
    default:
      return;
  }
  if (!node.width_given) node.width = w;
  if (!node.height_given) node.height = h;
}

}  // namespace detail

Text::Text(std::string content) : Builder(std::make_unique<detail::TextNode>()) {
  node_->content = std::move(content);
}
Text&& Text::size(float pixels) {
  node_->size = pixels;
  return self();
}
Text&& Text::color(Color color) {
  node_->color = color;
  return self();
}
Text&& Text::color_maybe(std::optional<Color> color) {
  node_->color = color;
  return self();
}
Text&& Text::wrapping(Wrapping wrapping) {
  node_->wrapping = wrapping;
  return self();
}
Text&& Text::font(Font font) {
  node_->font = font;
  return self();
}
Text&& Text::align_x(Align align) {
  node_->align_x = align;
  return self();
}
Text&& Text::align_y(Align align) {
  node_->align_y = align;
  return self();
}

Space::Space(Length width, Length height)
    : Builder(std::make_unique<detail::Node>(detail::Kind::Space)) {
  node_->width = width;
  node_->height = height;
  node_->width_given = node_->height_given = true;
}

Rule::Rule(bool horizontal, float thickness) : Builder(std::make_unique<detail::RuleNode>()) {
  node_->horizontal = horizontal;
  node_->thickness = thickness;
  node_->width = horizontal ? Fill : Length(thickness);
  node_->height = horizontal ? Length(thickness) : Fill;
  node_->width_given = node_->height_given = true;
}

}  // namespace zelvan::ui
