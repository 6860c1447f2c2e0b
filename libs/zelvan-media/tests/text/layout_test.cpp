// Shaping and layout by the line model of text.hpp, with the test font set (DejaVu and Noto).
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "text/support.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {
namespace {

using text_testing::look_of;

ShapedText shaped(std::string_view text, const TextStyle& style = {}, float px = 40,
                  bool wrap = false, float width = 0, float size = 40, bool bold = false) {
  TextLook look = look_of(style, size);
  look.bold = bold;
  return TEXT.lock()->shape(text, look, wrap, px, width);
}

std::size_t glyph_count(const ShapedText& s) {
  std::size_t n = 0;
  for (const TextLine& line : s.layout.lines) n += line.glyphs.size();
  return n;
}

bool all_glyphs_found(const ShapedText& s) {
  for (const TextLine& line : s.layout.lines) {
    for (const PlacedGlyph& g : line.glyphs) {
      if (g.glyph == 0) return false;
    }
  }
  return true;
}

TEST(TextLayout, HeightIsLinesTimesTheClampedLineHeight) {
  struct Case {
    std::string text;
    float line_height;
    float px;
    float height;
  };
  const Case cases[] = {
      {"One", 1.25f, 40, 50},
      {"One\nTwo", 1.25f, 40, 100},
      {"One\r\nTwo\rThree", 1.0f, 20, 60},
      {"One\n", 1.0f, 20, 40},  // the line after the break is empty but still a line
      {"\n\n", 1.0f, 10, 30},
      {"A\u2028B\u2029C", 1.0f, 10, 30},
      {"One", 10.0f, 20, 80},  // clamped to 4
      {"One", 0.1f, 20, 10},   // clamped to 0.5
      {"One", 0.5f, 1, 1},     // never below one pixel
      {"One", std::nanf(""), 20, 10},
  };
  for (const Case& c : cases) {
    TextStyle style;
    style.line_height = c.line_height;
    EXPECT_FLOAT_EQ(shaped(c.text, style, c.px).height, c.height) << c.text;
  }
}

TEST(TextLayout, WidthScalesWithTheSizeAndBaselinesStepByTheLineHeight) {
  const ShapedText small = shaped("Lower third", {}, 20);
  const ShapedText large = shaped("Lower third", {}, 40);
  EXPECT_GT(small.width, 50);
  EXPECT_NEAR(large.width, 2 * small.width, 0.1);

  const ShapedText two = shaped("Top\nBottom", {}, 40);
  ASSERT_EQ(two.layout.lines.size(), 2u);
  const float first = two.layout.lines[0].baseline;
  EXPECT_FLOAT_EQ(two.layout.lines[1].baseline - first, 50);
  // The em box is centred in the 50 px line: the baseline lies in its lower half.
  EXPECT_GT(first, 25);
  EXPECT_LT(first, 50);
  EXPECT_FLOAT_EQ(two.width, std::max(two.layout.lines[0].width, two.layout.lines[1].width));
}

TEST(TextLayout, GlyphsRunLeftToRightInEveryDirection) {
  for (const char* text : {"Hello world", "שלום עולם", "مرحبا بالعالم", "abc שלום 123 def"}) {
    const ShapedText s = shaped(text);
    ASSERT_EQ(s.layout.lines.size(), 1u) << text;
    const auto& glyphs = s.layout.lines[0].glyphs;
    ASSERT_FALSE(glyphs.empty()) << text;
    EXPECT_FLOAT_EQ(glyphs.front().x, 0) << text;
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
      EXPECT_GE(glyphs[i].x + 0.01f, glyphs[i - 1].x) << text << " glyph " << i;
    }
    EXPECT_TRUE(all_glyphs_found(s)) << text;
  }
  EXPECT_FALSE(shaped("abc שלום").layout.lines[0].rtl);
  EXPECT_TRUE(shaped("שלום abc").layout.lines[0].rtl);
  EXPECT_TRUE(shaped("123 مرحبا").layout.lines[0].rtl);  // digits are not strong
  EXPECT_FALSE(shaped("123").layout.lines[0].rtl);
}

TEST(TextLayout, FallbackFindsAFontForEveryScriptOfTheTestSet) {
  for (const char* text : {"Ågård", "Ελληνικά", "Русский", "你好，世界", "日本語のテキスト",
                           "한국어", "😀🎬", "👍🏽", "नमस्ते", "ภาษาไทย"}) {
    const ShapedText s = shaped(text);
    EXPECT_GT(glyph_count(s), 0u) << text;
    EXPECT_TRUE(all_glyphs_found(s)) << text;
  }
  // A character no font has still lays out, as a missing-glyph box.
  const ShapedText unknown = shaped("\U000F0000");
  ASSERT_EQ(glyph_count(unknown), 1u);
  EXPECT_EQ(unknown.layout.lines[0].glyphs[0].glyph, 0u);
  EXPECT_GT(unknown.width, 0);
}

TEST(TextLayout, FamilyWeightAndSlantChooseTheFace) {
  TextStyle sans;
  TextStyle missing;
  missing.font = "  No Such Family 4711 ";
  TextStyle named;
  named.font = " DejaVu Sans ";
  TextStyle serif;
  serif.font = "DejaVu Serif";
  TextStyle italic;
  italic.italic = true;

  const float regular = shaped("Headline", sans).width;
  EXPECT_FLOAT_EQ(shaped("Headline", missing).width, regular);
  EXPECT_FLOAT_EQ(shaped("Headline", named).width, regular);
  EXPECT_NE(shaped("Headline", serif).width, regular);
  EXPECT_GT(shaped("Headline", sans, 40, false, 0, 40, true).width, regular);

  const auto upright = shaped("Headline", sans).layout.lines[0].glyphs;
  const auto slanted = shaped("Headline", italic).layout.lines[0].glyphs;
  ASSERT_FALSE(slanted.empty());
  EXPECT_NE(slanted[0].font, upright[0].font);
}

TEST(TextLayout, LetterSpacingFollowsEveryClusterAndScalesWithTheSize) {
  TextStyle spaced;
  spaced.letter_spacing = 10;  // design pixels at size 40: a quarter em
  const float plain40 = shaped("ABC").width;
  EXPECT_NEAR(shaped("ABC", spaced, 40).width, plain40 + 30, 0.01);
  const float plain20 = shaped("ABC", {}, 20).width;
  EXPECT_NEAR(shaped("ABC", spaced, 20).width, plain20 + 15, 0.01);
  // A base letter with a combining accent is one cluster.
  const float accent = shaped("e\u0301").width;
  EXPECT_NEAR(shaped("e\u0301", spaced).width, accent + 10, 0.01);
  // Size 0 has no em to measure the spacing by: none is added.
  EXPECT_NEAR(shaped("ABC", spaced, 40, false, 0, 0).width, plain40, 0.01);

  const auto glyphs = shaped("AB", spaced).layout.lines[0].glyphs;
  const auto plain = shaped("AB").layout.lines[0].glyphs;
  EXPECT_NEAR(glyphs[1].x, plain[1].x + 10, 0.01);
}

TEST(TextLayout, WrapsAtWordsWithinTheWidth) {
  const std::string text = "The quick brown fox jumps over the lazy dog again and again";
  const float full = shaped(text).width;
  for (const float width : {full, full * 0.75f, full * 0.5f, full * 0.3f, 150.0f}) {
    const ShapedText s = shaped(text, {}, 40, true, width);
    EXPECT_EQ(s.layout.lines.size() > 1, width < full) << width;
    for (const TextLine& line : s.layout.lines) EXPECT_LE(line.width, width + 0.01f) << width;
    EXPECT_FLOAT_EQ(s.height, 50.0f * static_cast<float>(s.layout.lines.size()));
    // Every glyph is kept; only the spaces at the breaks hang.
    EXPECT_EQ(glyph_count(s) + s.layout.lines.size() - 1, glyph_count(shaped(text))) << width;
  }
  // Trailing white space hangs when wrapping, and counts where it stands otherwise.
  EXPECT_FLOAT_EQ(shaped("word   ", {}, 40, true, 1000).width, shaped("word").width);
  EXPECT_GT(shaped("word   ").width, shaped("word").width);
  EXPECT_GT(shaped("   word").width, shaped("word").width);
}

TEST(TextLayout, CutsWordsLongerThanTheLine) {
  const std::string word(40, 'W');
  const float one = shaped("W").width;
  const ShapedText s = shaped(word, {}, 40, true, one * 7.5f);
  ASSERT_EQ(s.layout.lines.size(), 6u);  // 7 per line
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(s.layout.lines[i].glyphs.size(), 7u);
  EXPECT_EQ(s.layout.lines[5].glyphs.size(), 5u);

  // A line narrower than one cluster still takes one per line.
  const ShapedText narrow = shaped("WWW", {}, 40, true, 1);
  ASSERT_EQ(narrow.layout.lines.size(), 3u);
  for (const TextLine& line : narrow.layout.lines) EXPECT_EQ(line.glyphs.size(), 1u);

  // Clusters stay whole: an emoji with a skin tone is never split.
  const ShapedText emoji = shaped("👍🏽👍🏽", {}, 40, true, 1);
  EXPECT_EQ(emoji.layout.lines.size(), 2u);
}

TEST(TextLayout, RightToLeftLinesWrapInReadingOrder) {
  const ShapedText s = shaped("אחת שתיים שלוש ארבע", {}, 40, true, 150);
  ASSERT_GT(s.layout.lines.size(), 1u);
  for (const TextLine& line : s.layout.lines) EXPECT_TRUE(line.rtl);
  // The first line holds the first word, which a right-to-left line shows at its right end.
  const ShapedText first = shaped("אחת");
  EXPECT_FLOAT_EQ(s.layout.lines[0].width, first.width);
}

TEST(TextLayout, BoundedOnOversizedInput) {
  // 100 000 characters lay out, wrapped or not.
  std::string longer;
  while (longer.size() < 100000) longer += "Breaking news from the newsroom. ";
  longer.resize(100000);
  const ShapedText line = shaped(longer, {}, 6);
  EXPECT_EQ(line.layout.lines.size(), 1u);
  EXPECT_GT(line.width, 100000);
  const ShapedText wrapped = shaped(longer, {}, 6, true, 1600);
  EXPECT_GT(wrapped.layout.lines.size(), 100u);

  // Sizes beyond the largest drawn size are held to it; NaN and zero take the smallest.
  EXPECT_EQ(shaped("A", {}, 1e9f).layout.size_64, static_cast<std::int32_t>(max_font_px * 64));
  EXPECT_EQ(shaped("A", {}, std::nanf("")).layout.size_64, 1);
  EXPECT_EQ(shaped("A", {}, 0).layout.size_64, 1);
  // Invalid UTF-8 is drawn as replacement characters.
  EXPECT_EQ(glyph_count(shaped("a\xff\xfe" "b")), 4u);
}

TEST(TextLayout, FontFamiliesAreSortedWithoutRegardToCase) {
  const auto families = font_families();
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "Noto Color Emoji"), families.end());
  EXPECT_EQ(std::count(families.begin(), families.end(), "DejaVu Sans"), 1);
  EXPECT_EQ(families, sort_family_names(families));

  // The rule itself, on names the test fonts do not have.
  EXPECT_EQ(sort_family_names({"Zeta", "alpha", "Beta", "Alpha", "alpha", "Beta", "beta", "Alpha"}),
            (std::vector<std::string>{"alpha", "Alpha", "alpha", "Alpha", "Beta", "beta", "Zeta"}));
  EXPECT_EQ(sort_family_names({"Ökonom", "Zed", "open"}),
            (std::vector<std::string>{"open", "Zed", "Ökonom"}));
}

}  // namespace
}  // namespace zelvan::media
