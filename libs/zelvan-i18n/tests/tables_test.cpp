// Checks every translation table in data/: run `ctest -R TranslationTables` after adding or
// changing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "table_files.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {
namespace {

using testing::read_table;
using testing::table_files;

const std::filesystem::path kDataDir = ZELVAN_I18N_DATA_DIR;
// Counts the keys of en.json, so adding or removing an English text means changing this number,
// and the size expected in lookup_test.cpp as well.
constexpr std::size_t key_count = 420;

// An unreadable file is recorded as a failure and gives an empty table, so the caller goes on.
// Tests that can't use an empty table assert the size first.
Table english() {
  auto table = read_table(kDataDir / "en.json");
  if (auto* error = std::get_if<std::string>(&table)) {
    ADD_FAILURE() << "en.json " << *error;
    return {};
  }
  return std::get<Table>(std::move(table));
}

bool name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool letter(char c) { return name_char(c) && c != '_'; }

// Calls on_placeholder(name) for each "{name}" (letters and '_'), left to right, and on_text(piece)
// for the text around them. Hand-scanned: std::regex alone took longer to compile than the rest.
template <class OnPlaceholder, class OnText>
void scan_placeholders(const std::string& text, OnPlaceholder on_placeholder, OnText on_text) {
  std::size_t piece = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    // After the loop `end` is at the first character that is not part of a name. In "{n} of" it
    // stops at 2, on the closing brace.
    std::size_t end = i + 1;
    while (end < text.size() && name_char(text[end])) ++end;
    // Rejects an empty name, a text that ends inside the braces and a name followed by something
    // else; the size test must come before text[end] is read. In "{{n}}" the first brace fails
    // here and the second one starts the placeholder "n", leaving "{" and "}" as text.
    if (end == i + 1 || end == text.size() || text[end] != '}') continue;
    on_text(text.substr(piece, i - piece));
    on_placeholder(text.substr(i + 1, end - i - 1));
    piece = end + 1;
    // The loop's own increment then steps past the closing brace.
    i = end;
  }
  // Also called when nothing is left, so on_text can receive an empty piece.
  on_text(text.substr(piece));
}

std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> names;
  scan_placeholders(text, [&](const std::string& name) { names.insert(name); }, [](const std::string&) {});
  return names;
}

// A set is sorted, so two sets of placeholder names are equal exactly when their joined forms are.
// Comparing these strings lets a failed check print the names. "(none)" can't be mistaken for a
// name, as parentheses are not allowed in one.
std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "(none)" : out;
}

TEST(TranslationTables, EnglishHasAllKeysWithKnownPlaceholders) {
  const Table en = english();
  EXPECT_EQ(en.size(), key_count);
  // A misspelt placeholder in the English text would be demanded of every translation too, so the
  // names are held against a fixed list. A new placeholder name has to be added here.
  const std::set<std::string> known{"n",    "name", "error", "path", "url",  "secs", "ms",
                                    "kbps", "px",   "pct",   "slot", "msg", "list", "total"};
  for (const auto& [key, text] : en) {
    EXPECT_FALSE(text.empty()) << key;
    for (const auto& name : placeholders(text)) EXPECT_TRUE(known.count(name)) << key << ": {" << name << "}";
  }
}

// Every table present parses, names a listed language, holds exactly the English keys, and
// keeps in each text the placeholders of the English text.
TEST(TranslationTables, EveryTableMatchesEnglish) {
  const Table en = english();
  // Stops early: with an empty English table every key of every language would be reported as
  // unknown.
  ASSERT_EQ(en.size(), key_count);
  for (const auto& [code, path] : table_files()) {
    SCOPED_TRACE(path.filename().string());
    // language() ignores case, so a file named "PT.json" passes the first half. The second half
    // catches it, as the library asks for tables by the list's exact spelling.
    EXPECT_TRUE(language(code) && language(code)->code == code) << code << " is not a code of the language list";
    auto read = read_table(path);
    if (auto* error = std::get_if<std::string>(&read)) {
      ADD_FAILURE() << *error;
      continue;
    }
    const Table& table = std::get<Table>(read);
    std::set<std::string> missing, unknown;
    for (const auto& [key, text] : en) {
      if (!table.count(key)) missing.insert(key);
    }
    for (const auto& [key, text] : table) {
      if (!en.count(key)) unknown.insert(key);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing: " << joined(missing);
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " keys not in English: " << joined(unknown);
    for (const auto& [key, text] : table) {
      const auto english_text = en.find(key);
      // Already reported as unknown above, and there is no English text to compare with.
      if (english_text == en.end()) continue;
      // Sets are compared, so a translation may reorder placeholders or repeat one, but may not
      // lose or add a name.
      EXPECT_EQ(joined(placeholders(text)), joined(placeholders(english_text->second)))
          << "placeholders of \"" << key << "\" in: " << text;
    }
  }
}

// The library holds exactly the tables of data/, as they are now (a stale build shows here).
TEST(TranslationTables, BuiltInTablesAreTheDataFiles) {
  const auto files = table_files();
  // Walks the language list rather than the files; a file with an unlisted code is left to
  // EveryTableMatchesEnglish.
  for (const Language& entry : languages()) {
    const std::string code(entry.code);
    const auto file = files.find(code);
    const auto built_in = load_table(code);
    if (file == files.end()) {
      EXPECT_FALSE(built_in) << code << " is built in but has no data file";
      continue;
    }
    auto read = read_table(file->second);
    if (!std::holds_alternative<Table>(read)) continue;  // reported by EveryTableMatchesEnglish
    // Must be an ASSERT, since the next line dereferences the table. It also ends the loop at the
    // first language that isn't built in.
    ASSERT_TRUE(built_in) << code << ".json is not built in; re-run the build";
    EXPECT_TRUE(*built_in == std::get<Table>(read)) << code << ".json differs from the built-in copy";
  }
}

// A text that holds no words a translator would change: names, acronyms, units.
bool language_neutral(const std::string& text) {
  static const std::set<std::string> kNames{"Zelvan", "DazerAredid", "px", "kbps", "ms", "s", "min"};
  std::string rest;
  // The pieces are joined with nothing between them, so "{n}m{x}in" is read as the single word
  // "min".
  scan_placeholders(text, [](const std::string&) {}, [&](const std::string& piece) { rest += piece; });
  for (std::size_t i = 0; i < rest.size();) {
    if (!letter(rest[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < rest.size() && letter(rest[end])) ++end;
    const std::string word = rest.substr(i, end - i);
    // Two capitals at least: "NDI" is taken as an acronym, while a lone "A" or "I" still counts as
    // an English word.
    const bool acronym = word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!acronym && !kNames.count(word)) return false;
    i = end;
  }
  return true;
}

// A translated table leaves at most one text in ten as the English words.
TEST(TranslationTables, FewTextsLeftInEnglish) {
  const Table en = english();
  for (const auto& [code, path] : table_files()) {
    if (code == "en") continue;
    auto read = read_table(path);
    if (!std::holds_alternative<Table>(read)) continue;  // reported by EveryTableMatchesEnglish
    const Table& table = std::get<Table>(read);
    std::size_t words = 0;
    std::set<std::string> untranslated;
    for (const auto& [key, english_text] : en) {
      // Such texts are left out of both counts, as they may rightly be the same in every language.
      if (language_neutral(english_text)) continue;
      ++words;
      const auto it = table.find(key);
      // A missing key isn't counted as untranslated; EveryTableMatchesEnglish reports it.
      if (it != table.end() && it->second == english_text) untranslated.insert(key);
    }
    // Multiplying avoids the rounding of a division: of 400 texts, 40 unchanged ones pass (400 <=
    // 400) and 41 fail (410 > 400).
    EXPECT_LE(untranslated.size() * 10, words)
        << code << ".json: " << untranslated.size() << " of " << words
        << " texts are the same as English: " << joined(untranslated);
  }
}

// One word outside the names and acronyms is enough to fail: "Speed (px/s)" stops at "Speed"
// although both units are known.
TEST(TranslationTables, NamesAndUnitsCountAsLanguageNeutral) {
  EXPECT_TRUE(language_neutral("DazerAredid"));
  EXPECT_TRUE(language_neutral("NDI"));
  EXPECT_TRUE(language_neutral("s"));
  EXPECT_TRUE(language_neutral("{n} px"));
  EXPECT_FALSE(language_neutral("Record"));
  EXPECT_FALSE(language_neutral("{n} items"));
  EXPECT_FALSE(language_neutral("Speed (px/s)"));
  EXPECT_TRUE(language_neutral("{n}m{x}in")) << "the text around placeholders is read as one";
}

// The expected names are in sorted order and without repeats, because they come from a set:
// "{snake_case}{n}" gives "n, snake_case". A space, a digit, an empty name or a missing end brace
// makes the braces ordinary text.
TEST(TranslationTables, PlaceholdersAreNamesInBraces) {
  const std::pair<std::string, std::string> cases[] = {
      {"{n} of {total}", "n, total"},
      {"{{n}}", "n"},
      {"{a b} {} {1} {n", "(none)"},
      {"{snake_case}{n}", "n, snake_case"},
      {"{n} and {n}", "n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(joined(placeholders(text)), expected) << text;
}

}  // namespace
}  // namespace zelvan::i18n
