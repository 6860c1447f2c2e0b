#include "properties/edit.hpp"

#include <type_traits>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/overloaded.hpp"

namespace zelvan::titles::edit {
namespace {

namespace mk = media::kind;

// Kind is media::LayerKind or const media::LayerKind; the answer is as writable as the kind.
template <class Kind>
auto style_of(Kind& kind) -> decltype(&std::get_if<mk::Text>(&kind)->style) {
  if (auto* t = std::get_if<mk::Text>(&kind)) return &t->style;
  if (auto* t = std::get_if<mk::Ticker>(&kind)) return &t->style;
  if (auto* c = std::get_if<mk::Clock>(&kind)) return &c->style;
  return nullptr;
}

template <class Kind>
auto color_slot(Kind& kind, ColorTarget target) -> decltype(&style_of(kind)->outline_color) {
  using Slot = decltype(&style_of(kind)->outline_color);
  auto* style = style_of(kind);
  auto* rect = std::get_if<mk::Rect>(&kind);
  switch (target) {
    case ColorTarget::Main:
      return std::visit(
          [](auto& k) -> Slot {
            if constexpr (requires { k.color; })
              return &k.color;
            else
              return nullptr;  // an image has no colour of its own
          },
          kind);
    case ColorTarget::Outline:
      return style ? &style->outline_color : nullptr;
    case ColorTarget::Shadow:
      return style ? &style->shadow_color : nullptr;
    case ColorTarget::Gradient:
      return rect && rect->gradient ? &rect->gradient->color : nullptr;
    case ColorTarget::Border:
      return rect ? &rect->border_color : nullptr;
  }
  return nullptr;
}

// A second colour about a third as bright as the rectangle's own, seen top to bottom.
media::Gradient fresh_gradient(const media::Rgba& color) {
  media::Gradient g;
  for (int i = 0; i < 3; ++i) g.color[i] = std::uint8_t(color[i] * 171 / 512);
  g.color[3] = color[3];
  g.angle = 90;
  return g;
}

// Sets `field` of whichever of the listed kinds the layer is.
template <class... Kinds, class Set>
void on(media::LayerKind& kind, Set set) {
  (
      [&] {
        if (auto* k = std::get_if<Kinds>(&kind)) set(*k);
      }(),
      ...);
}

void on_style(media::LayerKind& kind, auto set) {
  if (auto* s = style_of(kind)) set(*s);
}

media::Anim& anim(media::Layer& layer, bool out) { return out ? layer.anim_out : layer.anim_in; }

}  // namespace

void apply(media::Layer& layer, const Edit& edit) {
  media::LayerKind& k = layer.kind;
  edit.visit(Overloaded{
      [&](const Edit::Name& e) { layer.name = e.text; },
      [&](const Edit::Field& e) {
        on<mk::Text, mk::Image, mk::Ticker, mk::Clock>(k, [&](auto& l) { l.field = e.text; });
      },
      [&](const Edit::Text& e) { on<mk::Text, mk::Ticker>(k, [&](auto& l) { l.text = e.text; }); },
      [&](const Edit::Size& e) {
        on<mk::Text, mk::Ticker, mk::Clock>(k, [&](auto& l) { l.size = e.value; });
      },
      [&](const Edit::Bold& e) { on<mk::Text, mk::Ticker, mk::Clock>(k, [&](auto& l) { l.bold = e.on; }); },
      [&](const Edit::Shadow& e) {
        on<mk::Text, mk::Ticker, mk::Clock>(k, [&](auto& l) { l.shadow = e.on; });
      },
      [&](const Edit::Align& e) { on<mk::Text, mk::Clock>(k, [&](auto& l) { l.align = e.value; }); },
      [&](const Edit::Font& e) { on_style(k, [&](media::TextStyle& s) { s.font = e.family; }); },
      [&](const Edit::Italic& e) { on_style(k, [&](media::TextStyle& s) { s.italic = e.on; }); },
      [&](const Edit::Uppercase& e) { on_style(k, [&](media::TextStyle& s) { s.uppercase = e.on; }); },
      [&](const Edit::Wrap& e) { on_style(k, [&](media::TextStyle& s) { s.wrap = e.on; }); },
      [&](const Edit::Valign& e) { on_style(k, [&](media::TextStyle& s) { s.valign = e.value; }); },
      [&](const Edit::LetterSpacing& e) {
        on_style(k, [&](media::TextStyle& s) { s.letter_spacing = e.value; });
      },
      [&](const Edit::LineHeight& e) { on_style(k, [&](media::TextStyle& s) { s.line_height = e.value; }); },
      [&](const Edit::Outline& e) { on_style(k, [&](media::TextStyle& s) { s.outline = e.value; }); },
      [&](const Edit::ShadowX& e) {
        on_style(k, [&](media::TextStyle& s) { s.shadow_offset[0] = e.value; });
      },
      [&](const Edit::ShadowY& e) {
        on_style(k, [&](media::TextStyle& s) { s.shadow_offset[1] = e.value; });
      },
      [&](const Edit::ShadowBlur& e) { on_style(k, [&](media::TextStyle& s) { s.shadow_blur = e.value; }); },
      [&](const Edit::Color& e) {
        if (auto* slot = color_slot(k, e.target)) *slot = e.rgba;
      },
      [&](const Edit::Radius& e) { on<mk::Rect>(k, [&](mk::Rect& r) { r.radius = e.value; }); },
      [&](const Edit::Ellipse& e) { on<mk::Rect>(k, [&](mk::Rect& r) { r.ellipse = e.on; }); },
      [&](const Edit::Gradient& e) {
        on<mk::Rect>(k, [&](mk::Rect& r) {
          r.gradient = e.on ? std::optional(fresh_gradient(r.color)) : std::nullopt;
        });
      },
      [&](const Edit::GradientAngle& e) {
        on<mk::Rect>(k, [&](mk::Rect& r) {
          if (r.gradient) r.gradient->angle = e.value;
        });
      },
      [&](const Edit::Border& e) { on<mk::Rect>(k, [&](mk::Rect& r) { r.border = e.value; }); },
      [&](const Edit::Opacity& e) { on<mk::Image>(k, [&](mk::Image& i) { i.opacity = e.value; }); },
      [&](const Edit::Speed& e) { on<mk::Ticker>(k, [&](mk::Ticker& t) { t.speed = e.value; }); },
      [&](const Edit::Separator& e) { on<mk::Ticker>(k, [&](mk::Ticker& t) { t.separator = e.text; }); },
      [&](const Edit::Direction& e) { on<mk::Ticker>(k, [&](mk::Ticker& t) { t.direction = e.value; }); },
      [&](const Edit::ClockMode& e) {
        on<mk::Clock>(k, [&](mk::Clock& c) {
          c.mode = e.value;
          c.format = e.value == media::ClockMode::TimeOfDay ? "HH:MM:SS" : "MM:SS";
        });
      },
      [&](const Edit::ClockFormat& e) { on<mk::Clock>(k, [&](mk::Clock& c) { c.format = e.text; }); },
      [&](const Edit::ClockDuration& e) {
        on<mk::Clock>(k, [&](mk::Clock& c) { c.duration = nan_max(e.seconds, 0.0f); });
      },
      [&](const Edit::ClockTarget& e) { on<mk::Clock>(k, [&](mk::Clock& c) { c.target = e.text; }); },
      [&](const Edit::AnimKind& e) { anim(layer, e.out).kind = e.value; },
      [&](const Edit::AnimDuration& e) { anim(layer, e.out).duration = nan_max(e.value, 0.0f); },
      [&](const Edit::AnimDelay& e) { anim(layer, e.out).delay = nan_max(e.value, 0.0f); },
  });
}

bool continuous(const Edit& edit) {
  return edit.visit([]<class E>(const E&) {
    return std::is_same_v<E, Edit::Name> || std::is_same_v<E, Edit::Field> || std::is_same_v<E, Edit::Text> ||
           std::is_same_v<E, Edit::Size> || std::is_same_v<E, Edit::LetterSpacing> ||
           std::is_same_v<E, Edit::LineHeight> || std::is_same_v<E, Edit::Outline> ||
           std::is_same_v<E, Edit::ShadowX> || std::is_same_v<E, Edit::ShadowY> ||
           std::is_same_v<E, Edit::ShadowBlur> || std::is_same_v<E, Edit::Color> ||
           std::is_same_v<E, Edit::Radius> || std::is_same_v<E, Edit::GradientAngle> ||
           std::is_same_v<E, Edit::Border> || std::is_same_v<E, Edit::Opacity> ||
           std::is_same_v<E, Edit::Speed> || std::is_same_v<E, Edit::Separator> ||
           std::is_same_v<E, Edit::ClockFormat> || std::is_same_v<E, Edit::ClockDuration> ||
           std::is_same_v<E, Edit::ClockTarget> || std::is_same_v<E, Edit::AnimDuration> ||
           std::is_same_v<E, Edit::AnimDelay>;
  });
}

std::optional<media::Rgba> color(const media::Layer& layer, ColorTarget target) {
  if (auto* slot = color_slot(layer.kind, target)) return *slot;
  return std::nullopt;
}

}  // namespace zelvan::titles::edit
