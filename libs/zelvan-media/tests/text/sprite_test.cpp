// Text sprites: fitting, margins, alignment, the sprite's corner, bad input, several threads at
// once, and a picture of sample sprites for a reviewer.
#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "text/support.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/text.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media {
namespace {

using text_testing::look_of;

float width_at(std::string_view text, const TextLook& look, float px) {
  return TEXT.lock()->shape(text, look, false, px, 1).width;
}

std::uint32_t whole(float v) { return static_cast<std::uint32_t>(std::ceil(v)); }

// The columns of the frame's rows [y0, y1) that hold any alpha: first and one past the last.
std::pair<std::uint32_t, std::uint32_t> inked_columns(const picture::Frame& f, std::uint32_t y0,
                                                      std::uint32_t y1) {
  std::uint32_t lo = f.width;
  std::uint32_t hi = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = 0; x < f.width; ++x) {
      if (f.data[(std::size_t{y} * f.width + x) * 4 + 3] != 0) {
        lo = std::min(lo, x);
        hi = std::max(hi, x + 1);
      }
    }
  }
  return {lo, hi};
}

TEST(TextSprite, BlankTextGivesNoSprite) {
  const TextStyle style;
  for (const char* blank : {"", " ", "   \t\n ", "\u00A0\u2003\u3000"}) {
    EXPECT_FALSE(text_sprite(blank, look_of(style, 40), 0, 0, 300, 60, 1)) << blank;
  }
  const auto single = text_sprite("  a  ", look_of(style, 40), 0, 0, 300, 60, 1);
  ASSERT_TRUE(single);
  // The spaces around it are shaped too: the mask is wider than the letter's.
  EXPECT_EQ(single->frame->width, whole(width_at("  a  ", look_of(style, 40), 40)) + 4);
  EXPECT_GT(width_at("  a  ", look_of(style, 40), 40), width_at("a", look_of(style, 40), 40));
}

TEST(TextSprite, MarginMakesRoomForOutlineAndShadow) {
  struct Case {
    float outline;
    bool shadow;
    std::array<float, 2> offset;
    float blur;
    float scale;
    std::uint32_t margin;
  };
  const Case cases[] = {
      {0, false, {3, 3}, 0, 1, 2},
      {3, false, {3, 3}, 0, 1, 5},
      {-4, false, {3, 3}, 0, 1, 2},       // a negative outline counts as 0
      {0, true, {3, 3}, 0, 1, 6},         // 2 + 3 + 0 + 1
      {0, true, {-7, 2}, 4, 1, 18},       // 2 + 7 + 8 + 1
      {2, true, {3, 3}, 4, 0.5f, 10},     // ⌈1 + 2 + 1.5 + 4 + 1⌉
      {0, true, {3, 3}, -5, 1, 6},        // a negative blur counts as 0
      {1000, false, {3, 3}, 0, 1, 400},   // capped
      {0, true, {500, 0}, 0, 1, 400},
      {0, false, {3, 3}, 0, std::nanf(""), 400},
  };
  for (const Case& c : cases) {
    TextStyle style;
    style.outline = c.outline;
    style.shadow_offset = c.offset;
    style.shadow_blur = c.blur;
    TextLook look = look_of(style, 40);
    look.shadow = c.shadow;
    EXPECT_EQ(text_margin(look, c.scale), c.margin) << c.outline << " " << c.blur;
  }
}

TEST(TextSprite, CornerAndSizeFollowTheAlignment) {
  TextStyle style;
  style.outline = 3;  // margin 5
  const std::string text = "Anchor";
  const float w = width_at(text, look_of(style, 40), 40);
  struct Case {
    Align align;
    Align valign;
    std::int32_t x;
    std::int32_t y;
  };
  const Case cases[] = {
      {Align::Start, Align::Start, 95, 45},
      {Align::Center, Align::Start, round_to<std::int32_t>(100 + (400 - w) * 0.5f) - 5, 45},
      {Align::End, Align::Start, round_to<std::int32_t>(100 + 400 - w) - 5, 45},
      {Align::Start, Align::Center, 95, 70},  // 50 + (100 − 50) ÷ 2 − 5
      {Align::Start, Align::End, 95, 95},
  };
  for (const Case& c : cases) {
    style.valign = c.valign;
    const auto sprite = text_sprite(text, look_of(style, 40, c.align), 100, 50, 400, 100, 1);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->x, c.x);
    EXPECT_EQ(sprite->y, c.y);
    // The mask is the text's size (its lines × 1.25 × 40) plus the margin all round.
    EXPECT_EQ(sprite->frame->width, whole(w) + 10);
    EXPECT_EQ(sprite->frame->height, 50u + 10);
  }
}

TEST(TextSprite, RightToLeftTextSwapsStartAndEnd) {
  const TextStyle style;
  const std::string text = "שלום עולם";
  const float w = width_at(text, look_of(style, 40), 40);
  ASSERT_LT(w, 500);
  const auto start = text_sprite(text, look_of(style, 40, Align::Start), 100, 50, 500, 60, 1);
  const auto end = text_sprite(text, look_of(style, 40, Align::End), 100, 50, 500, 60, 1);
  const auto centre = text_sprite(text, look_of(style, 40, Align::Center), 100, 50, 500, 60, 1);
  ASSERT_TRUE(start && end && centre);
  EXPECT_EQ(start->x, round_to<std::int32_t>(100 + 500 - w) - 2);
  EXPECT_EQ(end->x, 98);
  EXPECT_EQ(centre->x, round_to<std::int32_t>(100 + (500 - w) * 0.5f) - 2);

  // Wrapped lines are aligned inside the box-wide mask: Start hugs its right edge.
  TextStyle wrapping;
  wrapping.wrap = true;
  const std::string words = "אחת שתיים שלוש ארבע חמש";
  for (const Align align : {Align::Start, Align::End}) {
    const auto sprite = text_sprite(words, look_of(wrapping, 40, align), 0, 0, 260, 400, 1);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->frame->width, 260u + 4);
    EXPECT_EQ(sprite->x, -2);  // the text is as wide as the box: no shift
    const auto [lo, hi] = inked_columns(*sprite->frame, 2, 52);  // the first line
    if (align == Align::Start) {
      EXPECT_NEAR(hi, 262.0, 4) << "right edge";
      EXPECT_GT(lo, 30u);
    } else {
      EXPECT_NEAR(lo, 2.0, 4) << "left edge";
      EXPECT_LT(hi, 230u);
    }
  }
}

TEST(TextSprite, OneLineShrinksOnceToTheBoxWidth) {
  const TextStyle style;
  const std::string text = "Breaking news tonight";
  const float w = width_at(text, look_of(style, 40), 40);
  const float box = w * 2 / 3;
  const auto sprite = text_sprite(text, look_of(style, 40), 0, 0, box, 60, 1);
  ASSERT_TRUE(sprite);
  const float refit = width_at(text, look_of(style, 40), 40 * box / w);
  EXPECT_NEAR(refit, box, 0.5);
  EXPECT_EQ(sprite->frame->width, whole(refit) + 4);
  EXPECT_EQ(sprite->frame->height, whole(1.25f * 40 * box / w) + 4);

  // The size stops at 6 px × the scale (3 px at scale 0.5), so the text may stay wider.
  const auto floor = text_sprite(text, look_of(style, 80), 0, 0, 10, 60, 0.5f);
  ASSERT_TRUE(floor);
  const float at_floor = width_at(text, look_of(style, 80), 3);
  EXPECT_GT(at_floor, 10);
  EXPECT_EQ(floor->frame->width, whole(at_floor) + 4);
  EXPECT_EQ(floor->frame->height, whole(1.25f * 3) + 4);

  // A text that fits keeps its size.
  const auto fits = text_sprite(text, look_of(style, 40), 0, 0, w + 1, 60, 1);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits->frame->width, whole(w) + 4);
}

TEST(TextSprite, WrappedTextShrinksToTheBoxHeight) {
  TextStyle style;
  style.wrap = true;
  const std::string text = "Results from every constituency are coming in through the night, with counts continuing";
  TextLook look = look_of(style, 40);
  const ShapedText first = TEXT.lock()->shape(text, look, true, 40, 400);
  ASSERT_FLOAT_EQ(first.height, 250) << "five lines of 50 px in a box of 100";
  const auto sprite = text_sprite(text, look, 0, 0, 400, 100, 1);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->frame->width, 400u + 4);  // the text width becomes the box width

  // The sizes tried: first by √(box ÷ height), then by at most 0.97 a round, never below 6 px,
  // until the text is at most 2 % taller than the box.
  std::vector<float> sizes{40};
  float height = first.height;
  while (sizes.size() <= 8 && sizes.back() > 6 && height > 102) {
    sizes.push_back(std::max(sizes.back() * std::min(std::sqrt(100 / height), 0.97f), 6.0f));
    height = TEXT.lock()->shape(text, look, true, sizes.back(), 400).height;
  }
  ASSERT_GT(sizes.size(), 2u) << "takes more than one round";
  EXPECT_FLOAT_EQ(sizes[1], 40 * std::sqrt(0.4f));
  EXPECT_LE(height, 102);
  EXPECT_EQ(sprite->frame->height, whole(height) + 4);

  // A text that cannot fit stops at 6 px.
  std::string flood;
  while (flood.size() < 3000) flood += "word ";
  const auto six = text_sprite(flood, look, 0, 0, 200, 20, 1);
  ASSERT_TRUE(six);
  EXPECT_EQ(six->frame->height - 4, whole(TEXT.lock()->shape(flood, look, true, 6, 200).height));

  // A text of 6 px or less is not shrunk at all.
  const auto small = text_sprite(flood, look_of(style, 5), 0, 0, 200, 20, 1);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->frame->height - 4, whole(TEXT.lock()->shape(flood, look, true, 5, 200).height));
}

TEST(TextSprite, ColourGlyphsContributeTheirAlpha) {
  const TextStyle style;
  TextLook look = look_of(style, 64);
  look.color = 0xFF3060F0;
  const auto sprite = text_sprite("😀", look, 0, 0, 200, 100, 1);
  ASSERT_TRUE(sprite);
  std::size_t full = 0;
  for (std::size_t i = 0; i < sprite->frame->data.size(); i += 4) {
    if (sprite->frame->data[i + 3] == 255) {
      ++full;
      EXPECT_EQ(sprite->frame->data[i + 1], 0x60);  // the fill colour's green, not the emoji's
    }
  }
  EXPECT_GT(full, 64u * 32u) << "a solid face of about the font size";
}

TEST(TextSprite, BadInputGivesASpriteOrNothingAndNeverFails) {
  TextStyle style;
  std::string longer;
  while (longer.size() < 100000) longer += "Breaking news from the newsroom. ";
  longer.resize(100000);

  TextStyle missing;
  missing.font = "No Such Family";
  EXPECT_TRUE(text_sprite("Fallback", look_of(missing, 40), 0, 0, 400, 60, 1));
  EXPECT_TRUE(text_sprite("\U000F0000\U000F0001", look_of(style, 40), 0, 0, 400, 60, 1));

  const auto line = text_sprite(longer, look_of(style, 40), 0, 0, 1600, 160, 1);
  ASSERT_TRUE(line);
  EXPECT_LE(std::uint64_t{line->frame->width} * line->frame->height, max_text_pixels);
  style.wrap = true;
  const auto wrapped = text_sprite(longer, look_of(style, 40), 0, 0, 1600, 160, 1);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->frame->width, 1604u);

  // A box whose mask would be too large gives nothing; an unwrapped text keeps its own width.
  EXPECT_FALSE(text_sprite("Huge", look_of(style, 40), 0, 0, 1e9f, 1e9f, 1));
  style.wrap = false;
  const auto unwrapped = text_sprite("Huge", look_of(style, 40), 0, 0, 1e9f, 1e9f, 1);
  ASSERT_TRUE(unwrapped);
  EXPECT_LT(unwrapped->frame->width, 200u);
  // A huge font size is held to the largest drawn size, which here makes the mask too large.
  EXPECT_FALSE(text_sprite("Huge", look_of(style, 1e7f), 0, 0, 1e9f, 1e9f, 1));

  // Numbers that are not numbers still give a result.
  const float nan = std::nanf("");
  style.outline = nan;
  style.shadow_blur = nan;
  style.letter_spacing = nan;
  style.line_height = nan;
  TextLook look = look_of(style, nan);
  look.shadow = true;
  EXPECT_NO_FATAL_FAILURE((void)text_sprite("NaN", look, nan, nan, nan, nan, nan));
  EXPECT_TRUE(text_sprite("Negative", look_of(TextStyle{}, 40), -50, -50, -10, -10, 1));
}

TEST(TextSprite, ThreadsDrawTheSameBytesAsOne) {
  TextStyle style;
  style.outline = 2;
  style.shadow_blur = 3;
  style.wrap = true;
  const std::vector<std::string> texts{"Lower third", "مرحبا بالعالم", "你好，世界", "שלום",
                                       "Breaking 😀", "Wrapped text across a few lines here"};
  auto draw = [&](const std::string& t) {
    TextLook look = look_of(style, 36);
    look.shadow = true;
    return text_sprite(t, look, 10, 20, 300, 120, 1);
  };
  std::vector<picture::Frame> alone;
  for (const auto& t : texts) alone.push_back(*draw(t)->frame);

  std::vector<std::thread> threads;
  std::vector<std::vector<picture::Frame>> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 4; ++round) {
        for (const auto& t : texts) seen[i].push_back(*draw(t)->frame);
        if (i == 0) (void)font_families();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& frames : seen) {
    for (std::size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k], alone[k % texts.size()]);
  }
}

// Straight-alpha "over" of a sprite onto an opaque canvas, for the review picture.
void lay_over(picture::Frame& canvas, const picture::Sprite& sprite) {
  const picture::Frame& f = *sprite.frame;
  for (std::uint32_t y = 0; y < f.height; ++y) {
    for (std::uint32_t x = 0; x < f.width; ++x) {
      const std::int64_t cx = sprite.x + std::int64_t{x};
      const std::int64_t cy = sprite.y + std::int64_t{y};
      if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
      const std::uint8_t* s = f.data.data() + (std::size_t{y} * f.width + x) * 4;
      std::uint8_t* d = canvas.data.data() + (static_cast<std::size_t>(cy) * canvas.width + cx) * 4;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
    }
  }
}

TEST(TextSprite, WritesSampleSpritesForReview) {
  struct Sample {
    const char* text;
    float outline;
    float blur;
    Align align;
  };
  const Sample samples[] = {
      {"Zelvan Titles — Ågård, Ελληνικά", 0, 0, Align::Start},
      {"LOWER THIRD · outline 4, blur 8", 4, 8, Align::Start},
      {"مرحبا بالعالم — نشرة الأخبار", 2, 0, Align::Start},
      {"שלום עולם, Start is on the right", 0, 3, Align::Start},
      {"你好，世界 · 日本語 · 한국어", 0, 0, Align::Center},
      {"Emoji 😀 🎬 👍🏽 ❤️", 0, 0, Align::End},
  };
  picture::Frame canvas = *picture::Frame::solid(1000, 80 * std::size(samples) + 20, 0xFF505050);
  float y = 10;
  for (const Sample& s : samples) {
    TextStyle style;
    style.outline = s.outline;
    style.outline_color = {20, 40, 160, 255};
    style.shadow_blur = s.blur;
    style.shadow_color = {0, 0, 0, 200};
    TextLook look{style, 44, 0xFFFFFFFF, s.align, s.blur > 0, true};
    const auto sprite = text_sprite(s.text, look, 20, y, 960, 70, 1);
    ASSERT_TRUE(sprite) << s.text;
    const auto [lo, hi] = inked_columns(*sprite->frame, 0, sprite->frame->height);
    EXPECT_LT(lo, hi) << s.text;
    lay_over(canvas, *sprite);
    y += 80;
  }
  const auto path = zelvan::testing::review_output_dir() / "text-samples.png";
  text_testing::write_png(path, canvas);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zelvan::media
