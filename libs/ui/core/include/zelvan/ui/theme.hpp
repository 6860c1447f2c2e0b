#pragma once
// The interface theme: a six-colour palette, the shades derived from it, and the stock
// button and container looks that views pick by name.
#include <string>

#include "zelvan/ui/style.hpp"

namespace zelvan::ui {

struct Palette {
  Color background;
  Color text;
  Color primary;
  Color success;
  Color warning;
  Color danger;
};

// A fill colour and the colour of text drawn on it.
struct Pair {
  Color color;
  Color text;
  friend bool operator==(const Pair&, const Pair&) = default;
};

struct Shades {
  Pair base;
  Pair weak;
  Pair strong;
};

// Shades derived from a palette by fixed rules (see `deviate` and `mix`):
//   background  weak = deviate(background, 0.08), strong = deviate(background, 0.15)
//   secondary   a neutral for plain buttons: base = deviate(background, 0.2),
//               weak = deviate(background, 0.12), strong = deviate(background, 0.3)
//   primary, success, warning, danger
//               base = the palette colour, weak = mix(colour, background, 0.4),
//               strong = deviate(colour, 0.1)
// Text on each fill is the palette's text colour or black, whichever reads better.
struct ExtendedPalette {
  Shades background;
  Shades secondary;
  Shades primary;
  Shades success;
  Shades warning;
  Shades danger;
  bool is_dark = true;

  static ExtendedPalette derive(const Palette& palette);
};

// Moves a colour's HSL lightness by `amount` away from its own side: dark colours (lightness
// below 0.5) get lighter, light ones darker. Alpha is kept.
Color deviate(Color color, float amount);
// Linear mix in sRGB: `t` = 0 gives `a`, 1 gives `b`.
Color mix(Color a, Color b, float t);

struct Theme {
  std::string name;
  Palette palette;
  ExtendedPalette extended;

  static Theme custom(std::string name, const Palette& palette);
};

// The dark "Zelvan" theme both programs give every window.
const Theme& zelvan_theme();

// Stock button looks. Disabled buttons show fill and text at half their alpha.
namespace button_style {
ButtonStyle primary(const Theme& theme, ButtonStatus status);
ButtonStyle secondary(const Theme& theme, ButtonStatus status);
ButtonStyle success(const Theme& theme, ButtonStatus status);
ButtonStyle danger(const Theme& theme, ButtonStatus status);
// No fill: only the text, dimmed while hovered.
ButtonStyle text(const Theme& theme, ButtonStatus status);
}  // namespace button_style

// Stock container looks.
namespace container_style {
ContainerStyle transparent(const Theme& theme);
// The weak background shade with its text colour and corners of radius 2.
ContainerStyle rounded_box(const Theme& theme);
}  // namespace container_style

}  // namespace zelvan::ui
