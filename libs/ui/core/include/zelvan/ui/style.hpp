#pragma once
// Plain values that describe how elements are sized and painted. No Qt here: views and their
// tests include this without pulling in the widget toolkit.
#include <cstdint>
#include <limits>
#include <optional>

namespace zelvan::ui {

// Straight-alpha colour, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a = 1.f) {
    return {r / 255.f, g / 255.f, b / 255.f, a};
  }
  // 0xRRGGBB, opaque.
  static constexpr Color hex(std::uint32_t rgb) {
    return rgb8(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 1.f);
  }
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color scale_alpha(float factor) const { return {r, g, b, a * factor}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color transparent_black{0, 0, 0, 0};

// Space between a widget's border and its content, in logical pixels.
struct Padding {
  float top = 0, right = 0, bottom = 0, left = 0;

  constexpr Padding() = default;
  constexpr Padding(float all) : top(all), right(all), bottom(all), left(all) {}
  constexpr Padding(float vertical, float horizontal)
      : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
  constexpr Padding(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  friend constexpr bool operator==(const Padding&, const Padding&) = default;
};

// How much room an element takes along one axis:
//   Shrink          as much as its content needs;
//   Fill            all the room its parent offers (a share of 1 among its filling siblings);
//   FillPortion(n)  a share of n of the room left to the filling siblings;
//   a number        exactly that many logical pixels (clamped to what the parent allows).
struct Length {
  enum class Kind : std::uint8_t { Shrink, Fill, Fixed };
  Kind kind = Kind::Shrink;
  std::uint16_t portion = 0;  // Fill only
  float pixels = 0;           // Fixed only

  constexpr Length() = default;
  constexpr Length(float px) : kind(Kind::Fixed), pixels(px) {}
  constexpr Length(int px) : kind(Kind::Fixed), pixels(float(px)) {}

  static constexpr Length shrink() { return Length{}; }
  static constexpr Length fill_portion(std::uint16_t n) {
    Length l;
    l.kind = Kind::Fill;
    l.portion = n;
    return l;
  }
  constexpr bool is_fill() const { return kind == Kind::Fill; }
  constexpr std::uint16_t fill_factor() const { return kind == Kind::Fill ? portion : 0; }
  friend constexpr bool operator==(const Length&, const Length&) = default;
};

inline constexpr Length Shrink = Length::shrink();
inline constexpr Length Fill = Length::fill_portion(1);
constexpr Length FillPortion(std::uint16_t n) { return Length::fill_portion(n); }

enum class Align : std::uint8_t { Start, Center, End };

enum class Wrapping : std::uint8_t { None, Word, WordOrGlyph };

// The typeface of a text: the interface's sans-serif, or a monospace one for paths, addresses
// and figures that must line up.
enum class Font : std::uint8_t { Sans, Monospace };

struct Border {
  Color color = transparent_black;
  float width = 0;
  float radius = 0;  // all four corners
  friend constexpr bool operator==(const Border&, const Border&) = default;
};

// Painted look of a container. A container whose style is all defaults paints nothing.
// Members have initialisers so that `ContainerStyle{.background = c}` names only what it sets.
struct ContainerStyle {
  std::optional<Color> text_color{};  // inherited by texts inside that set no colour
  std::optional<Color> background{};
  Border border{};
  friend bool operator==(const ContainerStyle&, const ContainerStyle&) = default;
};

enum class ButtonStatus : std::uint8_t { Active, Hovered, Pressed, Disabled };

struct ButtonStyle {
  std::optional<Color> background{};
  Color text_color = black;  // inherited by texts inside the button that set no colour
  Border border{};
  friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};

enum class ScrollDirection : std::uint8_t { Vertical, Horizontal };

// Geometry of a scrollable's bar: the rail is `width` wide, `margin` from the edge, and the
// scroller (the part that moves) is `scroller_width` wide inside it.
struct Scrollbar {
  float width = 10;
  float margin = 0;
  float scroller_width = 10;
  friend constexpr bool operator==(const Scrollbar&, const Scrollbar&) = default;
};

inline constexpr float unbounded = std::numeric_limits<float>::infinity();

}  // namespace zelvan::ui
