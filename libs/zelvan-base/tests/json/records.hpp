/*
 * Gives the tests plain value types with defaulted equality, and binds JSON names to their members
 * through json_description overloads. An overload is chosen by its json::Of<T> tag and found by
 * argument-dependent lookup, so it has to sit in a namespace tied to T. Descriptions nest as the
 * types do: Input leads to those of SourceKind and Action, Layer to those of Box2, LayerKind and
 * Anim. Defaults such as Anim's 0.5 are written twice, in the member initialiser and in the field
 * list, and have to change together.
 */
#pragma once
// Records shaped like the title template, stroke and studio records, described for the tests.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelvan/base/json.hpp"

namespace json_test {

namespace json = zelvan::json;
using Rgba = std::array<std::uint8_t, 4>;

enum class AnimKind { None, Fade, SlideLeft };
enum class Align { Start, Center, End };
enum class Direction { Left, Right };

struct Box2 {
  float x = 0, y = 0, w = 0, h = 0;
  // Compares floats with ==, so 0 equals -0 and a box holding a NaN is unequal even to itself.
  friend bool operator==(const Box2&, const Box2&) = default;
};

struct Anim {
  AnimKind kind = AnimKind::None;
  float duration = 0.5f;
  float delay = 0;
  friend bool operator==(const Anim&, const Anim&) = default;
};

struct Gradient {
  Rgba color{};
  float angle = 0;
  friend bool operator==(const Gradient&, const Gradient&) = default;
};

// Style{} is also the default of a text layer's style field. If these initialisers and the field
// defaults in Style's description drift apart, a text without a style and one with an empty style
// object no longer read alike.
struct Style {
  std::string font;
  float line_height = 1.25f;
  Align valign = Align::Center;
  std::array<float, 2> shadow_offset{3, 3};
  friend bool operator==(const Style&, const Style&) = default;
};

namespace kind {
struct Text {
  std::string field;
  std::string text;
  float size = 0;
  Rgba color{};
  Style style;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Rect {
  Rgba color{};
  float radius = 0;
  std::optional<Gradient> gradient;
  float border = 0;
  Rgba border_color{0, 0, 0, 255};
  bool ellipse = false;
  friend bool operator==(const Rect&, const Rect&) = default;
};
struct Image {
  std::filesystem::path path;
  float opacity = 1;
  friend bool operator==(const Image&, const Image&) = default;
};
}  // namespace kind

using LayerKind = std::variant<kind::Text, kind::Rect, kind::Image>;

// Supplies the default for Layer's separator field in its description. The member itself starts
// empty, so a Layer built in C++ differs from one read without that field.
inline std::string separator() { return "   \u2022   "; }

struct Layer {
  std::string name;
  Box2 bounds;
  LayerKind kind;
  bool visible = true;
  Anim anim_in;
  std::string separator;
  friend bool operator==(const Layer&, const Layer&) = default;
};

struct Stroke {
  std::vector<std::pair<float, float>> points;
  Rgba color{};
  float width = 0;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Actions: unit variants, variants holding a number, a variant holding a record.
namespace action {
// Has no state, so two Cuts are equal whenever the variant holds one on both sides.
struct Cut {
  friend bool operator==(Cut, Cut) = default;
};
struct Preview {
  std::uint32_t input = 0;
  friend bool operator==(Preview, Preview) = default;
};
struct OverlayToggle {
  std::uint32_t slot = 0;
  std::uint32_t input = 0;
  friend bool operator==(OverlayToggle, OverlayToggle) = default;
};
}  // namespace action
using Action = std::variant<action::Cut, action::Preview, action::OverlayToggle>;

// A source kind: a variant holding a record directly, and one with a map.
struct Title {
  std::string headline;
  friend bool operator==(const Title&, const Title&) = default;
};
namespace source {
struct Screen {
  friend bool operator==(Screen, Screen) = default;
};
struct Template {
  std::filesystem::path path;
  std::map<std::string, std::string> values;
  friend bool operator==(const Template&, const Template&) = default;
};
}  // namespace source
using SourceKind = std::variant<source::Screen, Title, source::Template>;

struct Input {
  std::string name;
  SourceKind kind;
  std::uint8_t buses = 1;
  std::uint32_t width = 0;
  std::int32_t tz = 0;
  std::uint64_t active = 0;
  std::optional<std::int64_t> since;
  // Pairs in a vector keep their order and may repeat a name; the map in source::Template sorts
  // its keys and holds each once.
  std::vector<std::pair<std::string, Action>> bindings;
  // An empty optional keeps its place in the list, so later slots don't shift, and it differs from
  // a slot holding an empty string.
  std::vector<std::optional<std::string>> slots;
  double precise = 0;
  friend bool operator==(const Input&, const Input&) = default;
};

// The strings are the JSON spelling and are independent of the C++ names. Nothing derives them, so
// a new enumerator needs its own pair here.
inline auto json_description(json::Of<AnimKind>) {
  return json::enumeration<AnimKind>(
      {{"None", AnimKind::None}, {"Fade", AnimKind::Fade}, {"SlideLeft", AnimKind::SlideLeft}});
}
inline auto json_description(json::Of<Align>) {
  return json::enumeration<Align>(
      {{"Start", Align::Start}, {"Center", Align::Center}, {"End", Align::End}});
}
inline auto json_description(json::Of<Direction>) {
  return json::enumeration<Direction>({{"Left", Direction::Left}, {"Right", Direction::Right}});
}
// No field has a default here, although the members start at 0: those zeros serve only boxes built
// in C++.
inline auto json_description(json::Of<Box2>) {
  return json::record<Box2>("Box2", json::field("x", &Box2::x), json::field("y", &Box2::y),
                            json::field("w", &Box2::w), json::field("h", &Box2::h));
}
inline auto json_description(json::Of<Anim>) {
  return json::record<Anim>("Anim", json::field("kind", &Anim::kind, AnimKind::None),
                            json::field("duration", &Anim::duration, 0.5f),
                            json::field("delay", &Anim::delay, 0.0f));
}
inline auto json_description(json::Of<Gradient>) {
  return json::record<Gradient>("Gradient", json::field("color", &Gradient::color),
                                json::field("angle", &Gradient::angle));
}
inline auto json_description(json::Of<Style>) {
  return json::record<Style>(
      "Style", json::field("font", &Style::font, ""),
      json::field("line_height", &Style::line_height, 1.25f),
      json::field("valign", &Style::valign, Align::Center),
      json::field("shadow_offset", &Style::shadow_offset, std::array<float, 2>{3, 3}));
}
// Found through the alternatives' namespace, as LayerKind is an alias of std::variant.
namespace kind {
// The alternatives' fields are listed in place, so Text, Rect and Image have no json_description
// of their own. The optional gradient has no default argument, as its type already expresses
// absence.
inline auto json_description(json::Of<LayerKind>) {
  return json::variants<LayerKind>(
      "LayerKind",
      json::struct_variant<Text>("Text", json::field("field", &Text::field),
                                 json::field("text", &Text::text), json::field("size", &Text::size),
                                 json::field("color", &Text::color),
                                 json::field("style", &Text::style, Style{})),
      json::struct_variant<Rect>(
          "Rect", json::field("color", &Rect::color), json::field("radius", &Rect::radius),
          json::field("gradient", &Rect::gradient), json::field("border", &Rect::border, 0.0f),
          json::field("border_color", &Rect::border_color, Rgba{0, 0, 0, 255}),
          json::field("ellipse", &Rect::ellipse, false)),
      json::struct_variant<Image>("Image", json::field("path", &Image::path),
                                  json::field("opacity", &Image::opacity, 1.0f)));
}
}  // namespace kind
inline auto json_description(json::Of<Layer>) {
  // The last argument is the free function separator, not a string, so its result has to be
  // obtained by a call. The member of the same name is reached only as &Layer::separator and
  // doesn't hide it here.
  return json::record<Layer>(
      "Layer", json::field("name", &Layer::name), json::field("bounds", &Layer::bounds),
      json::field("kind", &Layer::kind), json::field("visible", &Layer::visible, true),
      json::field("anim_in", &Layer::anim_in, Anim{}),
      json::field("separator", &Layer::separator, separator));
}
inline auto json_description(json::Of<Stroke>) {
  return json::record<Stroke>("Stroke", json::field("points", &Stroke::points),
                              json::field("color", &Stroke::color),
                              json::field("width", &Stroke::width));
}
namespace action {
// Preview binds its number by member pointer alone, so the name `input` is no part of its
// description, while OverlayToggle names both of its numbers.
inline auto json_description(json::Of<Action>) {
  return json::variants<Action>(
      "Action", json::unit_variant<Cut>("Cut"),
      json::newtype_variant<Preview>("Preview", &Preview::input),
      json::struct_variant<OverlayToggle>("OverlayToggle",
                                          json::field("slot", &OverlayToggle::slot),
                                          json::field("input", &OverlayToggle::input)));
}
}  // namespace action
// The record's name, TitleSpec, is separate from the tag "Title" that SourceKind gives the same
// type.
inline auto json_description(json::Of<Title>) {
  return json::record<Title>("TitleSpec", json::field("headline", &Title::headline));
}
// Title is declared directly in json_test, which ties SourceKind to this namespace. The overload
// is therefore found here, whereas those for LayerKind and Action have to sit beside their
// alternatives.
inline auto json_description(json::Of<SourceKind>) {
  using namespace source;
  return json::variants<SourceKind>(
      "SourceKind", json::unit_variant<Screen>("Screen"), json::newtype_variant<Title>("Title"),
      json::struct_variant<source::Template>("Template",
                                             json::field("path", &source::Template::path),
                                             json::field("values", &source::Template::values)));
}
// The defaults are spelled in the members' own types, such as std::uint8_t{1} and 0u. An Input
// needs buses to default to 1, as in the struct, not to zero like the other numbers.
inline auto json_description(json::Of<Input>) {
  return json::record<Input>(
      "Input", json::field("name", &Input::name), json::field("kind", &Input::kind),
      json::field("buses", &Input::buses, std::uint8_t{1}),
      json::field("width", &Input::width, 0u), json::field("tz", &Input::tz, 0),
      json::field("active", &Input::active, std::uint64_t{0}), json::field("since", &Input::since),
      json::field("bindings", &Input::bindings, std::vector<std::pair<std::string, Action>>{}),
      json::field("slots", &Input::slots, std::vector<std::optional<std::string>>{}),
      json::field("precise", &Input::precise, 0.0));
}

}  // namespace json_test
