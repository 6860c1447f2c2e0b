#include "layout.hpp"

#include <algorithm>
#include <cmath>

#include "control_widgets.hpp"
#include "text.hpp"

namespace zelvan::ui {
namespace {

using detail::Kind;

constexpr float editor_lines = 4;  // the height of a text editor given none

float clamp_to(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

Limits fix(Limits l, Length width, Length height) {
  if (width.kind == Length::Kind::Fixed)
    l.min_width = l.max_width = clamp_to(width.pixels, l.min_width, l.max_width);
  if (height.kind == Length::Kind::Fixed)
    l.min_height = l.max_height = clamp_to(height.pixels, l.min_height, l.max_height);
  return l;
}

Limits shrink(Limits l, const Padding& p) {
  l.min_width = std::max(0.f, l.min_width - p.horizontal());
  l.min_height = std::max(0.f, l.min_height - p.vertical());
  l.max_width = std::max(0.f, l.max_width - p.horizontal());
  l.max_height = std::max(0.f, l.max_height - p.vertical());
  return l;
}

Limits loose(Limits l) {
  l.min_width = l.min_height = 0;
  return l;
}

float resolve_axis(Length length, float lo, float hi, bool compressed, float intrinsic) {
  switch (length.kind) {
    case Length::Kind::Fixed: return clamp_to(length.pixels, lo, hi);
    case Length::Kind::Fill:
      if (!compressed && std::isfinite(hi)) return hi;
      [[fallthrough]];
    case Length::Kind::Shrink: return clamp_to(intrinsic, lo, hi);
  }
  return intrinsic;
}

LayoutSize resolve(const Limits& l, Length width, Length height, LayoutSize intrinsic) {
  return {resolve_axis(width, l.min_width, l.max_width, l.compress_width, intrinsic.width),
          resolve_axis(height, l.min_height, l.max_height, l.compress_height, intrinsic.height)};
}

float align_offset(Align a, float room, float size) {
  switch (a) {
    case Align::Start: return 0;
    case Align::Center: return (room - size) / 2;
    case Align::End: return room - size;
  }
  return 0;
}

void place(Mounted& m, float x, float y) {
  m.x = x;
  m.y = y;
}

struct Axis {
  bool horizontal;
  float main(LayoutSize s) const { return horizontal ? s.width : s.height; }
  float cross(LayoutSize s) const { return horizontal ? s.height : s.width; }
  Length main(const detail::Node& n) const { return horizontal ? n.width : n.height; }
  Length cross(const detail::Node& n) const { return horizontal ? n.height : n.width; }
  Limits limits(float min_main, float max_main, float max_cross, bool compress_main) const {
    Limits l;
    (horizontal ? l.min_width : l.min_height) = min_main;
    (horizontal ? l.max_width : l.max_height) = max_main;
    (horizontal ? l.max_height : l.max_width) = max_cross;
    (horizontal ? l.compress_width : l.compress_height) = compress_main;
    return l;
  }
};

class Layout {
 public:
  explicit Layout(float default_text_size) : default_size_(default_text_size) {}

  LayoutSize node(Mounted& m, const Limits& limits) {
    LayoutSize size = dispatch(m, limits);
    m.width = size.width;
    m.height = size.height;
    return size;
  }

 private:
  LayoutSize dispatch(Mounted& m, const Limits& limits) {
    const detail::Node& n = *m.node;
    switch (n.kind) {
      case Kind::Row: return flex(m, limits, Axis{true});
      case Kind::Column: return flex(m, limits, Axis{false});
      case Kind::Stack: return stack(m, limits);
      case Kind::Container: return container(m, limits);
      case Kind::Button: {
        const auto& b = static_cast<const detail::ButtonNode&>(n);
        return padded(m, limits, b.padding, unbounded, unbounded, Align::Start, Align::Start);
      }
      case Kind::Scrollable: return scrollable(m, limits);
      case Kind::Text: return text(m, limits);
      case Kind::TextInput:
      case Kind::TextEditor: {
        const auto& t = static_cast<const detail::TextFieldNode&>(n);
        float size = t.size > 0 ? t.size : default_size_;
        float lines = n.kind == Kind::TextEditor ? editor_lines : 1;
        return resolve(fix(limits, n.width, n.height), n.width, n.height,
                       {0, lines * size * line_height_ratio + t.padding.vertical()});
      }
      case Kind::Map: {
        LayoutSize s = node(*m.children.front(), limits);
        place(*m.children.front(), 0, 0);
        return s;
      }
      case Kind::Space:
      case Kind::Rule:
      case Kind::Canvas:
      case Kind::ProgressBar:
      case Kind::Checkbox:
      case Kind::Toggler:
      case Kind::Slider:
      case Kind::PickList:
        return resolve(fix(limits, n.width, n.height), n.width, n.height,
                       control_size(n, default_size_));
      case Kind::Tooltip:
      case Kind::MouseArea:
        return padded(m, limits, Padding{}, unbounded, unbounded, Align::Start, Align::Start);
      case Kind::Wrap: return wrap(m, limits);
      case Kind::Image: return image(m, limits);
    }
    return {};
  }

  // Rows and columns. Children that do not fill along the main axis are measured first; the
  // room left is then shared among the filling ones in proportion to their portions.
  LayoutSize flex(Mounted& m, const Limits& outer, Axis axis) {
    const auto& n = static_cast<const detail::FlexNode&>(*m.node);
    Limits limits = shrink(fix(outer, n.width, n.height), n.padding);
    std::size_t count = m.children.size();
    float total_spacing = n.spacing * float(count > 0 ? count - 1 : 0);
    float max_main = axis.horizontal ? limits.max_width : limits.max_height;
    float max_cross = axis.horizontal ? limits.max_height : limits.max_width;
    bool compress_main = axis.horizontal ? limits.compress_width : limits.compress_height;
    bool shrink_cross = axis.cross(n).kind == Length::Kind::Shrink;
    float cross = shrink_cross ? 0 : max_cross;
    float available = max_main - total_spacing;

    auto main_factor = [&](const Mounted& c) {
      return compress_main ? 0 : axis.main(*c.node).fill_factor();
    };
    auto cross_fills = [&](const Mounted& c) { return axis.cross(*c.node).is_fill(); };

    std::vector<LayoutSize> sizes(count);
    unsigned fill_sum = 0;
    bool some_fill_cross = false;
    for (std::size_t i = 0; i < count; ++i) {
      Mounted& c = *m.children[i];
      if (main_factor(c) == 0 && !(shrink_cross && cross_fills(c))) {
        sizes[i] = node(c, axis.limits(0, available, max_cross, compress_main));
        available -= axis.main(sizes[i]);
        cross = std::max(cross, axis.cross(sizes[i]));
      } else {
        fill_sum += main_factor(c);
        some_fill_cross = some_fill_cross || cross_fills(c);
      }
    }
    // Children that fill across a row or column of shrinking thickness take the thickness
    // the others gave it.
    if (shrink_cross && some_fill_cross) {
      for (std::size_t i = 0; i < count; ++i) {
        Mounted& c = *m.children[i];
        if (main_factor(c) != 0 || !cross_fills(c)) continue;
        sizes[i] = node(c, axis.limits(0, available, cross, compress_main));
        available -= axis.main(sizes[i]);
      }
    }
    float remaining = axis.main(n).kind == Length::Kind::Shrink ? 0 : std::max(available, 0.f);
    for (std::size_t i = 0; i < count; ++i) {
      Mounted& c = *m.children[i];
      unsigned factor = main_factor(c);
      if (factor == 0) continue;
      float share = std::isfinite(remaining) ? remaining * float(factor) / float(fill_sum) : unbounded;
      float min_main = std::isfinite(share) ? share : 0;
      sizes[i] = node(c, axis.limits(min_main, share, cross_fills(c) ? cross : max_cross, false));
      cross = std::max(cross, axis.cross(sizes[i]));
    }

    float main_start = axis.horizontal ? n.padding.left : n.padding.top;
    float cross_start = axis.horizontal ? n.padding.top : n.padding.left;
    float pos = main_start;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) pos += n.spacing;
      float offset = cross_start + align_offset(n.align, cross, axis.cross(sizes[i]));
      if (axis.horizontal)
        place(*m.children[i], pos, offset);
      else
        place(*m.children[i], offset, pos);
      pos += axis.main(sizes[i]);
    }
    float used = pos - main_start;
    LayoutSize intrinsic = axis.horizontal ? LayoutSize{used, cross} : LayoutSize{cross, used};
    LayoutSize size = resolve(limits, n.width, n.height, intrinsic);
    return {size.width + n.padding.horizontal(), size.height + n.padding.vertical()};
  }

  // Children at their own sizes, left to right, starting a new line below where the next one
  // would pass the room's right edge.
  LayoutSize wrap(Mounted& m, const Limits& outer) {
    const auto& n = static_cast<const detail::WrapNode&>(*m.node);
    Limits limits = shrink(fix(outer, n.width, n.height), n.padding);
    Limits each;
    each.max_width = limits.max_width;
    each.max_height = limits.max_height;
    float x = 0, y = 0, line_height = 0, widest = 0;
    std::size_t line_start = 0;
    auto close_line = [&](std::size_t end) {
      for (std::size_t i = line_start; i < end; ++i) {
        Mounted& c = *m.children[i];
        c.y += align_offset(n.align, line_height, c.height);
      }
    };
    for (std::size_t i = 0; i < m.children.size(); ++i) {
      Mounted& c = *m.children[i];
      LayoutSize size = node(c, each);
      if (i > line_start && x + size.width > limits.max_width) {
        close_line(i);
        y += line_height + n.line_spacing;
        x = line_height = 0;
        line_start = i;
      }
      place(c, n.padding.left + x, n.padding.top + y);
      widest = std::max(widest, x + size.width);
      x += size.width + n.spacing;
      line_height = std::max(line_height, size.height);
    }
    close_line(m.children.size());
    LayoutSize size = resolve(limits, n.width, n.height, {widest, y + line_height});
    if (n.right_to_left)  // mirrors every line within the row's width
      for (auto& c : m.children)
        c->x = n.padding.left + size.width - (c->x - n.padding.left) - c->width;
    return {size.width + n.padding.horizontal(), size.height + n.padding.vertical()};
  }

  // A picture at its own size, made smaller to fit the room with its aspect kept; or, filling
  // the width, as high as the aspect makes it.
  LayoutSize image(Mounted& m, const Limits& outer) {
    const auto& n = static_cast<const detail::ImageNode&>(*m.node);
    Limits limits = fix(outer, n.width, n.height);
    const Picture& picture = n.handle.picture();
    float fw = float(picture.width), fh = float(picture.height);
    if (fw <= 0 || fh <= 0) return resolve(limits, n.width, n.height, {});
    if (n.fit == ContentFit::FillWidth) {
      float width = std::isfinite(limits.max_width) ? limits.max_width : fw;
      return {width, clamp_to(width * fh / fw, limits.min_height, limits.max_height)};
    }
    float scale = std::min({1.f, limits.max_width / fw, limits.max_height / fh});
    return resolve(limits, n.width, n.height, {fw * scale, fh * scale});
  }

  LayoutSize stack(Mounted& m, const Limits& outer) {
    const detail::Node& n = *m.node;
    Limits limits = fix(outer, n.width, n.height);
    if (m.children.empty()) return resolve(limits, n.width, n.height, {});
    LayoutSize base = node(*m.children.front(), limits);
    LayoutSize size = resolve(limits, n.width, n.height, base);
    Limits layers;
    layers.max_width = size.width;
    layers.max_height = size.height;
    for (auto& c : m.children) {
      if (c != m.children.front()) node(*c, layers);
      place(*c, 0, 0);
    }
    return size;
  }

  LayoutSize container(Mounted& m, const Limits& outer) {
    const auto& n = static_cast<const detail::ContainerNode&>(*m.node);
    return padded(m, outer, n.padding, n.max_width, n.max_height, n.align_x, n.align_y);
  }

  // One child inside padding, aligned within the room left.
  LayoutSize padded(Mounted& m, Limits limits, const Padding& padding, float max_width,
                    float max_height, Align align_x, Align align_y) {
    const detail::Node& n = *m.node;
    limits.max_width = std::min(limits.max_width, max_width);
    limits.max_height = std::min(limits.max_height, max_height);
    limits.min_width = std::min(limits.min_width, limits.max_width);
    limits.min_height = std::min(limits.min_height, limits.max_height);
    Limits inner = shrink(fix(limits, n.width, n.height), padding);
    Mounted& child = *m.children.front();
    LayoutSize content = node(child, loose(inner));
    LayoutSize size = resolve(inner, n.width, n.height, content);
    place(child, padding.left + align_offset(align_x, size.width, content.width),
          padding.top + align_offset(align_y, size.height, content.height));
    return {size.width + padding.horizontal(), size.height + padding.vertical()};
  }

  LayoutSize scrollable(Mounted& m, const Limits& outer) {
    const auto& n = static_cast<const detail::ScrollableNode&>(*m.node);
    Limits limits = fix(outer, n.width, n.height);
    bool vertical = n.direction == ScrollDirection::Vertical;
    Limits content_limits;
    content_limits.max_width = vertical ? limits.max_width : unbounded;
    content_limits.max_height = vertical ? unbounded : limits.max_height;
    content_limits.compress_width = !vertical;
    content_limits.compress_height = vertical;
    Mounted& child = *m.children.front();
    LayoutSize content = node(child, content_limits);
    place(child, 0, 0);
    m.content_width = content.width;
    m.content_height = content.height;
    return resolve(limits, n.width, n.height, content);
  }

  LayoutSize text(Mounted& m, const Limits& outer) {
    const auto& n = static_cast<const detail::TextNode&>(*m.node);
    Limits limits = fix(outer, n.width, n.height);
    float pixels = n.size > 0 ? n.size : default_size_;
    auto& cache = m.text;
    if (!cache.valid) {
      TextBox box = measure_text(QString::fromStdString(n.content), pixels, n.wrapping, unbounded, n.font);
      cache.natural_width = box.width;
      cache.natural_height = box.height;
      cache.wrapped_for = -1;
      cache.valid = true;
    }
    LayoutSize intrinsic{cache.natural_width, cache.natural_height};
    float room = limits.max_width;
    if (n.wrapping != Wrapping::None && room < cache.natural_width) {
      if (cache.wrapped_for != room) {
        TextBox box = measure_text(QString::fromStdString(n.content), pixels, n.wrapping, room, n.font);
        cache.wrapped_for = room;
        cache.wrapped_width = box.width;
        cache.wrapped_height = box.height;
      }
      intrinsic = {cache.wrapped_width, cache.wrapped_height};
    }
    return resolve(limits, n.width, n.height, intrinsic);
  }

  float default_size_;
};

}  // namespace

LayoutSize lay_out(Mounted& m, const Limits& limits, float default_text_size) {
  return Layout(default_text_size).node(m, limits);
}

}  // namespace zelvan::ui
