/*
 * Tests the lookup at three levels: the pure text functions with small hand-made tables, the
 * built-in tables, and the process-wide language state. The tests that change that state set
 * English again at the end, since later tests in the same process would otherwise inherit their
 * language. The last test reads the state from several threads while the main thread switches
 * languages.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {
namespace {

// "common.cancel" is absent from the current table, so a partly translated language shows the
// English text for it. A key in neither table comes back as itself, even when both are empty.
TEST(FindText, CurrentTableThenEnglishThenKey) {
  const Table english{{"common.save", "Save"}, {"common.cancel", "Cancel"}};
  const Table current{{"common.save", "Salvar"}};
  EXPECT_EQ(detail::find_text(current, english, "common.save"), "Salvar");
  EXPECT_EQ(detail::find_text(current, english, "common.cancel"), "Cancel");
  EXPECT_EQ(detail::find_text(current, english, "no.such.key"), "no.such.key");
  EXPECT_EQ(detail::find_text({}, {}, "common.save"), "common.save");
}

// The order of the arguments matters: {"name", "{path}"} before {"path", "/x"} is filled twice,
// while a value holding an earlier argument's pattern would keep it.
TEST(FillPlaceholders, ReplacesArgumentByArgument) {
  struct Case {
    std::string text;
    std::vector<Arg> args;
    std::string expected;
  };
  const Case cases[] = {
      {"Row {n} of {total}", {{"n", 3}, {"total", 10}}, "Row 3 of 10"},
      {"Stinger {n}", {{"slot", 2}}, "Stinger {n}"},          // a placeholder that does not occur
      {"{n} and {n}", {{"n", 7}}, "7 and 7"},                  // every occurrence
      {"{name}", {{"name", "{path}"}, {"path", "/x"}}, "/x"},  // later arguments fill earlier values
      {"{path}", {{"path", "{name}"}, {"name", "x"}}, "x"},
      {"{{n}}", {{"n", 1}}, "{1}"},
      {"{n}{n}", {{"n", "{n}"}}, "{n}{n}"},  // no rescanning of the inserted text
      {"Size: {px}", {{"px", 2.5}}, "Size: 2.5"},
      {"{a}{b}{c}{d}", {{"a", 3.0f}, {"b", -4}, {"c", std::filesystem::path("/tmp/x")}, {"d", 'y'}}, "3-4/tmp/xy"},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::fill_placeholders(c.text, c.args), c.expected) << c.text;
}

TEST(Lookup, EnglishTextsAndFallbacks) {
  set_language("en");
  EXPECT_EQ(t("common.save"), "Save");
  EXPECT_EQ(t("no.such.key"), "no.such.key");
  EXPECT_EQ(tf("titles.data.row_of", {{"n", 3}, {"total", 10}}), "Row 3 of 10");
  // The extra digits come from the two arguments: slot 2 and n 5 give "Overlay 2: input 5".
  EXPECT_EQ(tf("studio.action.overlay", {{"slot", 2}, {"n", 5}}), "Overlay 2: input 5");
  EXPECT_EQ(tf("studio.alert.input_error", {{"name", "Cam 1"}}), "Input \"Cam 1\" has a problem.");
  EXPECT_EQ(tf("common.save", {{"n", 1}}), "Save");
  // A language without a built-in table answers in English.
  set_language("he");
  EXPECT_EQ(current_language().code, "he");
  // Depends on the build: once a Hebrew table is built in, the text is no longer the English one
  // and the check is skipped.
  if (!load_table("he")) {
    EXPECT_EQ(t("common.cancel"), "Cancel");
  }
  set_language("en");
}

// Unknown codes, the empty one and regional forms such as "pt-BR" all select English, and the
// direction follows the code that was stored, not the one given.
TEST(Lookup, SetLanguageStoresTheListsFormOrEnglish) {
  struct Case {
    std::string_view given;
    std::string_view code;
    bool rtl;
  };
  const Case cases[] = {
      {"PT", "pt", false}, {"xx", "en", false}, {"he", "he", true},     {"", "en", false},
      {"zh-tw", "zh-TW", false}, {"AR", "ar", true}, {"pt-BR", "en", false},
  };
  for (const Case& c : cases) {
    set_language("he");  // something else first, so "falls back to English" is seen
    set_language(c.given);
    const Language now = current_language();
    EXPECT_EQ(now.code, c.code) << c.given;
    EXPECT_EQ(now.rtl, c.rtl) << c.given;
    // The whole entry must be the list's, native name included.
    EXPECT_EQ(now, *language(c.code));
  }
  set_language("en");
}

// load_table folds no case and trims nothing, unlike the route through language(), so "EN" and "en
// " find no table.
TEST(Lookup, LoadTableIsExactAndParsesOnlyKnownCodes) {
  const auto en = load_table("en");
  ASSERT_TRUE(en);
  EXPECT_EQ(en->size(), 420u);
  EXPECT_EQ(en->at("common.save"), "Save");
  EXPECT_FALSE(load_table("EN"));
  EXPECT_FALSE(load_table("e"));
  EXPECT_FALSE(load_table("en "));
  EXPECT_FALSE(load_table("xx"));
}

// A fresh process (the state is made on first use) starts in English.
TEST(LookupDeathTest, FreshProcessStartsInEnglish) {
  // This style runs the test binary anew for the child, so its state is really created there. A
  // plain fork would inherit whatever language earlier tests had set.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const Language now = current_language();
        const bool english = now.code == "en" && now.native_name == "English" && !now.rtl && t("common.save") == "Save";
        std::exit(english ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Readers never see a half-made switch: the code and the direction always agree, and texts
// are whole. Run under ThreadSanitizer (preset "tsan") this also checks the locking.
TEST(Lookup, ReadersDuringLanguageSwitches) {
  set_language("en");
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const Language now = current_language();
        // Of the codes used in the rotation below, "he" and "ar" alone are right to left, so a
        // code paired with another language's direction is counted here.
        if (now.rtl != (now.code == "he" || now.code == "ar")) ++bad;
        const std::string text = t("common.cancel");
        // The key exists in English, so getting the key back would mean that both tables were
        // missed.
        if (text.empty() || text == "common.cancel") ++bad;
        // Both placeholders are given values, so a remaining brace means a damaged text. Failures
        // are counted rather than asserted, which keeps the readers running until they are
        // stopped.
        if (tf("titles.data.row_of", {{"n", 1}, {"total", 2}}).find('{') != std::string::npos) ++bad;
      }
    });
  }
  const char* codes[] = {"he", "en", "xx", "ar", "pt", "es"};
  // 300 rounds use each of the six codes 50 times, with "xx" taking the fallback to English.
  for (int round = 0; round < 300; ++round) set_language(codes[round % 6]);
  stop = true;
  // The readers hold references to `stop` and `bad`, and destroying a thread that is still
  // joinable ends the process, so all are joined before the result is read.
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(bad.load(), 0);
  set_language("en");
}

}  // namespace
}  // namespace zelvan::i18n
