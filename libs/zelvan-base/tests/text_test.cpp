#include <gtest/gtest.h>

#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

using namespace zelvan;

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const struct {
    std::string_view text;
    std::string_view trimmed;
  } cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  fr \n", "fr"},
      {"\u00a0\u3000Tokyo\u2029", "Tokyo"},  // no-break, ideographic and paragraph spaces
      {"a b", "a b"},
      {"\u200bzero", "\u200bzero"},  // a zero-width space is not white space
      {"  \xff bad \xfe ", "\xff bad \xfe"},  // stops at malformed bytes from either side
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
}

TEST(Utf8, AcceptsValidTextAndRefusesMalformedSequences) {
  EXPECT_TRUE(utf8::valid(""));
  EXPECT_TRUE(utf8::valid("Zürich 東京 🎬"));
  for (std::string_view bad : {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80"})
    EXPECT_FALSE(utf8::valid(bad)) << testing::PrintToString(bad);
  EXPECT_EQ(utf8::sequence_length("🎬", 0), 4u);
  EXPECT_EQ(utf8::decode("🎬", 0, 4), U'🎬');
}

TEST(Utf8, ReplacesEachMaximalPartOfAnIllFormedSequence) {
  const struct {
    std::string_view text;
    std::string_view replaced;
  } cases[] = {
      {"Zürich 東京 🎬", "Zürich 東京 🎬"},
      {"a\xff" "b", "a\uFFFDb"},
      {"\xe2\x82" "A", "\uFFFDA"},                    // cut short: one for the whole start
      {"\xf0\x9f\x8e", "\uFFFD"},                    // cut short by the end of the text
      {"\xc0\xaf", "\uFFFD\uFFFD"},                   // an overlong lead starts nothing
      {"\xe0\x80\xaf", "\uFFFD\uFFFD\uFFFD"},        // nor does a lead whose next byte is out of range
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},        // a surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xf0\x9f\x8e\xf0\x9f\x8e\xac", "\uFFFD🎬"},   // the byte that broke a sequence starts the next
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::replace_invalid(c.text), c.replaced) << testing::PrintToString(c.text);
}

TEST(AsciiLower, LowersOnlyTheAsciiLetters) {
  EXPECT_EQ(ascii_lower("Photo.JPG"), "photo.jpg");
  EXPECT_EQ(ascii_lower("ÄÖ@[`{Z"), "ÄÖ@[`{z");  // UTF-8 bytes and the neighbours of A-Z stay
}

TEST(UnicodeLower, MapsFullyInTheRootLocaleAndReplacesMalformedBytes) {
  EXPECT_EQ(unicode_lower("ÄÖ STRASSE Ω"), "äö strasse ω");
  EXPECT_EQ(unicode_lower("İ"), "i\u0307");  // the full mapping, whatever the language
  EXPECT_EQ(unicode_lower("A\xff"), "a\uFFFD");
}
