/*
 * Pins the language list and its lookup: size, order, unique codes, writing direction, some native
 * names and the matching rule. The expected values are written out by hand, so adding or removing
 * a language means changing the count, and the right-to-left list where it applies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "zelvan/i18n/languages.hpp"

namespace zelvan::i18n {
namespace {

TEST(Languages, OrderIsEnglishPortugueseSpanishThenByCode) {
  const auto list = languages();
  ASSERT_EQ(list.size(), 134u);
  EXPECT_EQ(list[0].code, "en");
  EXPECT_EQ(list[1].code, "pt");
  EXPECT_EQ(list[2].code, "es");
  // Sorting is checked from the fourth entry on, as the first three stand outside the byte order.
  EXPECT_TRUE(std::is_sorted(list.begin() + 3, list.end(),
                             [](const Language& a, const Language& b) { return a.code < b.code; }));
  std::set<std::string_view> codes;
  for (const Language& entry : list) {
    // insert reports false for a code already seen, which names the duplicate; the size check
    // below would give just a number.
    EXPECT_TRUE(codes.insert(entry.code).second) << "twice: " << entry.code;
    EXPECT_FALSE(entry.native_name.empty()) << entry.code;
  }
  EXPECT_EQ(codes.size(), 134u);
  EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Language& e) { return e.code == "es"; }), 1);
}

TEST(Languages, TenAreRightToLeft) {
  std::vector<std::string_view> rtl;
  for (const Language& entry : languages()) {
    if (entry.rtl) rtl.push_back(entry.code);
  }
  // The vector follows list order, so a new right-to-left code must go in at its sorted place.
  EXPECT_EQ(rtl, (std::vector<std::string_view>{"ar", "ckb", "dv", "fa", "he", "ps", "sd", "ug", "ur", "yi"}));
}

TEST(Languages, NativeNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"en", "English"},       {"pt", "Português"}, {"es", "Español"}, {"zh-CN", "中文（简体）"},
      {"zh-TW", "中文（繁體）"}, {"tl", "Filipino"},  {"no", "Norsk"},   {"jv", "Basa Jawa"},
  };
  for (const auto& [code, name] : cases) {
    // Stops the test before the next line dereferences an empty result.
    ASSERT_TRUE(language(code)) << code;
    EXPECT_EQ(language(code)->native_name, name);
  }
}

// Rows cover both directions of a partial match: "e" is shorter than a code, "eng" longer.
TEST(Languages, LookupIgnoresAsciiCaseOnly) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"pt", "pt"},           {"PT", "pt"},   {"Zh-tw", "zh-TW"}, {"MNI-MTEI", "mni-Mtei"},
      {"pt-BR", std::nullopt}, {"", std::nullopt}, {"e", std::nullopt}, {"eng", std::nullopt},
      {"mni", std::nullopt},   {"xx", std::nullopt},
  };
  for (const auto& [query, expected] : cases) {
    const auto found = language(query);
    EXPECT_EQ(found ? std::optional(found->code) : std::nullopt, expected) << query;
  }
}

}  // namespace
}  // namespace zelvan::i18n
