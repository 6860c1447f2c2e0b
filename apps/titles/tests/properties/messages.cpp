/*
 * Turns a message of the property panel into one short text that a test can compare. `describe`
 * visits the message; for a layer edit it visits the edit as well, takes the name at the edit's
 * index and adds what `payload` reads from its members. Messages without a case of their own share
 * one fixed text.
 */
#include "messages.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>
#include <type_traits>

#include "zelvan/base/overloaded.hpp"

namespace zelvan::titles::testing {
namespace {

// Each name stands at the index of its edit type in the variant, and `describe` looks it up by
// that index.
constexpr std::array<std::string_view, 35> edit_names = {
    "Name",      "Field",         "Text",          "Size",        "Bold",     "Shadow",        "Align",
    "Font",      "Italic",        "Uppercase",     "Wrap",        "Valign",   "LetterSpacing", "LineHeight",
    "Outline",   "ShadowX",       "ShadowY",       "ShadowBlur",  "Color",    "Radius",        "Ellipse",
    "Gradient",  "GradientAngle", "Border",        "Opacity",     "Speed",    "Separator",     "Direction",
    "ClockMode", "ClockFormat",   "ClockDuration", "ClockTarget", "AnimKind", "AnimDuration",  "AnimDelay"};
// This catches a missing or extra name but not two swapped ones.
static_assert(edit_names.size() == Edit::count);

std::string target_name(ColorTarget target) {
  // The order must follow the ColorTarget enumerators, whose values are the index.
  constexpr std::array<const char*, 5> names = {"Main", "Outline", "Shadow", "Gradient", "Border"};
  return names[static_cast<std::size_t>(target)];
}

// The members an edit has decide its text, and the first match wins. Animation edits have both
// `out` and `value`, so `out` must be tested before the branches for a plain `value`.
template <class E>
std::string payload(const E& e) {
  if constexpr (requires { e.rgba; }) {
    return fmt::format("{},{},{},{} {}", e.rgba[0], e.rgba[1], e.rgba[2], e.rgba[3], target_name(e.target));
  } else if constexpr (requires { e.out; }) {
    const char* which = e.out ? "out" : "in";
    if constexpr (std::is_floating_point_v<decltype(e.value)>)
      return fmt::format("{} {}", which, e.value);
    else
      return fmt::format("{} {}", which, static_cast<int>(e.value));
  } else if constexpr (requires { e.text; }) {
    return e.text;
  } else if constexpr (requires { e.family; }) {
    return e.family;
  } else if constexpr (requires { e.on; }) {
    return e.on ? "on" : "off";
  } else if constexpr (requires { e.seconds; }) {
    return fmt::format("{}", e.seconds);
  } else if constexpr (std::is_floating_point_v<decltype(e.value)>) {
    return fmt::format("{}", e.value);
  } else {
    // Enum values come out as their number, as in "Align 2".
    return fmt::format("{}", static_cast<int>(e.value));
  }
}

}  // namespace

std::string describe(const Message& message) {
  // The generic last case is chosen only when no exact type above it matches.
  return message.visit(Overloaded{
      [](const Message::EditLayer& m) {
        return m.edit.visit(
            [&](const auto& e) { return fmt::format("{} {}", edit_names[m.edit.index()], payload(e)); });
      },
      [](const Message::BoundsText& m) {
        return fmt::format("BoundsText {} {} {}", m.layer, m.coordinate, m.text);
      },
      [](const Message::ColorHex& m) { return fmt::format("ColorHex {} {}", m.text, target_name(m.target)); },
      [](const Message::ChangeImage&) { return std::string("ChangeImage"); },
      [](const auto&) { return std::string("another message"); },
  });
}

}  // namespace zelvan::titles::testing
