// The "Zelvan" palette and the rules that derive shades and stock looks from it.
#include <gtest/gtest.h>

#include "zelvan/ui/theme.hpp"

namespace zelvan::ui {
namespace {

// Pins the stock palette and checks what is derived from it: deviate shifts a colour's lightness
// and keeps its alpha, and the button styles pick a look by status. The tests read the one theme
// from zelvan_theme(), so a changed palette colour shows here first.
TEST(Theme, ZelvanPaletteIsTheDarkSixColourPalette) {
  const Theme& t = zelvan_theme();
  EXPECT_EQ(t.name, "Zelvan");
  EXPECT_EQ(t.palette.background, Color::hex(0x15171C));
  EXPECT_EQ(t.palette.text, Color::hex(0xE8EAF0));
  EXPECT_EQ(t.palette.primary, Color::hex(0x2F7CF6));
  EXPECT_EQ(t.palette.success, Color::hex(0x22B45A));
  EXPECT_EQ(t.palette.warning, Color::hex(0xF0A020));
  EXPECT_EQ(t.palette.danger, Color::hex(0xE0303A));
  EXPECT_TRUE(t.extended.is_dark);
}

TEST(Theme, DeviateMovesLightnessAwayFromItsOwnSide) {
  auto lightness = [](Color c) {
    // Lightness as in HSL, halfway between the largest and smallest channel: 0x15171C gives (28 +
    // 21) / 2 of 255, about 0.096.
    return (std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b})) / 2;
  };
  Color dark = Color::hex(0x15171C), light = Color::hex(0xE8EAF0);
  // The dark colour rises from about 0.096 to 0.246 and the light one falls from about 0.925 to
  // 0.775, within a small rounding tolerance.
  EXPECT_NEAR(lightness(deviate(dark, 0.15f)), lightness(dark) + 0.15f, 1e-4);
  EXPECT_NEAR(lightness(deviate(light, 0.15f)), lightness(light) - 0.15f, 1e-4);
  EXPECT_EQ(deviate(Color{0.2f, 0.2f, 0.2f, 0.5f}, 0.1f).a, 0.5f);
  // The background's strong shade is the background deviated by 0.15.
  EXPECT_EQ(zelvan_theme().extended.background.strong.color, deviate(dark, 0.15f));
}

TEST(Theme, StockButtonsHoverStrongerAndFadeWhenDisabled) {
  const Theme& t = zelvan_theme();
  ButtonStyle active = button_style::primary(t, ButtonStatus::Active);
  EXPECT_EQ(active.background, t.palette.primary);
  EXPECT_EQ(button_style::primary(t, ButtonStatus::Hovered).background,
            t.extended.primary.strong.color);
  ButtonStyle disabled = button_style::secondary(t, ButtonStatus::Disabled);
  // The background is optional, and reading it this way requires the style to have one.
  EXPECT_EQ(disabled.background->a, 0.5f);
  EXPECT_EQ(disabled.text_color.a, 0.5f);
  EXPECT_FALSE(button_style::text(t, ButtonStatus::Active).background.has_value());
}

}  // namespace
}  // namespace zelvan::ui
