/*
 * Derives a full theme from a few palette colours. `ExtendedPalette::derive` makes the shades
 * through `deviate` and `mix`, and `pair_on` gives each one a text colour by contrast; the style
 * functions then pick from the shades. Lightness is changed in HSL, so `deviate` goes through
 * `to_hsl` and back through `from_hsl`.
 */
#include "zelvan/ui/theme.hpp"

#include <algorithm>
#include <cmath>

namespace zelvan::ui {
namespace {

// For channels from 0 to 1 these run from 0 to 1 too; the hue is a share of the circle, not
// degrees.
struct Hsl {
  float h, s, l;
};

Hsl to_hsl(Color c) {
  float max = std::max({c.r, c.g, c.b});
  float min = std::min({c.r, c.g, c.b});
  float l = (max + min) / 2;
  // Greys have no hue, and dividing by `d` below would be dividing by zero.
  if (max == min) return {0, 0, l};
  float d = max - min;
  float s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
  // Counted in sixths of the circle, offset by which channel is largest; adding 6 keeps it from
  // going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so about 0.92 in the end.
  float h;
  if (max == c.r)
    h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
  else if (max == c.g)
    h = (c.b - c.r) / d + 2;
  else
    h = (c.r - c.g) / d + 4;
  return {h / 6, s, l};
}

float hue_channel(float p, float q, float t) {
  // The callers shift the hue by a third either way, so one turn is enough to bring it back.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.f / 6) return p + (q - p) * 6 * t;
  if (t < 1.f / 2) return q;
  if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
  return p;
}

Color from_hsl(Hsl hsl, float alpha) {
  if (hsl.s == 0) return {hsl.l, hsl.l, hsl.l, alpha};
  float q = hsl.l < 0.5f ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
  float p = 2 * hsl.l - q;
  return {hue_channel(p, q, hsl.h + 1.f / 3), hue_channel(p, q, hsl.h),
          hue_channel(p, q, hsl.h - 1.f / 3), alpha};
}

float luminance(Color c) {
  // Undoes the sRGB curve first, since the weights hold for linear light.
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast(Color a, Color b) {
  float la = luminance(a), lb = luminance(b);
  // Runs from 1 for equal luminances to 21 for black on white; alpha plays no part.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Pair pair_on(Color fill, Color text) {
  // A tie keeps the text colour. On 0xF0A020 the text 0xE8EAF0 has a contrast of about 1.8 and
  // black about 9.8, so black is taken.
  return {fill, contrast(fill, text) >= contrast(fill, black) ? text : black};
}

Shades signal(Color colour, const Palette& p) {
  return {pair_on(colour, p.text), pair_on(mix(colour, p.background, 0.4f), p.text),
          pair_on(deviate(colour, 0.1f), p.text)};
}

ButtonStyle filled(const Shades& shades, ButtonStatus status) {
  ButtonStyle style;
  style.border.radius = 2;
  const Pair& pair = status == ButtonStatus::Hovered ? shades.strong : shades.base;
  style.background = pair.color;
  style.text_color = pair.text;
  if (status == ButtonStatus::Disabled) {
    style.background = style.background->scale_alpha(0.5f);
    style.text_color = style.text_color.scale_alpha(0.5f);
  }
  return style;
}

}  // namespace

Color deviate(Color color, float amount) {
  Hsl hsl = to_hsl(color);
  // Dark colours get lighter and light ones darker: with an amount of 0.1, 0.3 becomes 0.4 and 0.7
  // becomes 0.6.
  hsl.l = hsl.l < 0.5f ? std::min(1.f, hsl.l + amount) : std::max(0.f, hsl.l - amount);
  return from_hsl(hsl, color.a);
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

ExtendedPalette ExtendedPalette::derive(const Palette& p) {
  ExtendedPalette e;
  e.background = {pair_on(p.background, p.text), pair_on(deviate(p.background, 0.08f), p.text),
                  pair_on(deviate(p.background, 0.15f), p.text)};
  e.secondary = {pair_on(deviate(p.background, 0.2f), p.text),
                 pair_on(deviate(p.background, 0.12f), p.text),
                 pair_on(deviate(p.background, 0.3f), p.text)};
  e.primary = signal(p.primary, p);
  e.success = signal(p.success, p);
  e.warning = signal(p.warning, p);
  e.danger = signal(p.danger, p);
  // A background of 0x15171C has a lightness of (21 + 28) / 510, about 0.1, and counts as dark.
  e.is_dark = to_hsl(p.background).l < 0.5f;
  return e;
}

Theme Theme::custom(std::string name, const Palette& palette) {
  return {std::move(name), palette, ExtendedPalette::derive(palette)};
}

const Theme& zelvan_theme() {
  // Made on the first call and kept, so the reference stays valid until the program ends.
  static const Theme theme = Theme::custom(
      "Zelvan", Palette{Color::hex(0x15171C), Color::hex(0xE8EAF0), Color::hex(0x2F7CF6),
                        Color::hex(0x22B45A), Color::hex(0xF0A020), Color::hex(0xE0303A)});
  return theme;
}

namespace button_style {
ButtonStyle primary(const Theme& t, ButtonStatus s) { return filled(t.extended.primary, s); }
ButtonStyle secondary(const Theme& t, ButtonStatus s) { return filled(t.extended.secondary, s); }
ButtonStyle success(const Theme& t, ButtonStatus s) { return filled(t.extended.success, s); }
ButtonStyle danger(const Theme& t, ButtonStatus s) { return filled(t.extended.danger, s); }
ButtonStyle text(const Theme& t, ButtonStatus s) {
  ButtonStyle style;
  style.text_color = t.palette.text;
  if (s == ButtonStatus::Hovered) style.text_color = t.palette.text.scale_alpha(0.8f);
  if (s == ButtonStatus::Disabled) style.text_color = t.palette.text.scale_alpha(0.5f);
  return style;
}
}  // namespace button_style

namespace container_style {
ContainerStyle transparent(const Theme&) { return {}; }
ContainerStyle rounded_box(const Theme& t) {
  ContainerStyle style;
  style.background = t.extended.background.weak.color;
  style.text_color = t.extended.background.weak.text;
  style.border.radius = 2;
  return style;
}
}  // namespace container_style

}  // namespace zelvan::ui
