// Checks every translation table in data/: run `ctest -R TranslationTables` after adding or
// changing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <variant>

#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {
namespace {

const std::filesystem::path kDataDir = ZELVAN_I18N_DATA_DIR;
constexpr std::size_t key_count = 420;

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The table files present, by code.
std::map<std::string, std::filesystem::path> table_files() {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kDataDir)) {
    if (entry.path().extension() == ".json") files[entry.path().stem().string()] = entry.path();
  }
  return files;
}

// A table file as key -> text, or a description of why it is not a flat object of texts.
std::variant<Table, std::string> read_table(const std::filesystem::path& path) {
  // A repeated key would silently lose one of its texts.
  std::set<std::string> keys;
  std::string repeated;
  const auto note_keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second) {
      repeated = parsed.get<std::string>();
    }
    return true;
  };
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(read_bytes(path), note_keys);
  } catch (const nlohmann::json::parse_error& e) {
    return std::string("does not parse: ") + e.what();
  }
  if (!json.is_object()) return std::string("is not a JSON object");
  if (!repeated.empty()) return "the key \"" + repeated + "\" appears twice";
  Table table;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return "the value of \"" + key + "\" is not a text";
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

Table english() {
  auto table = read_table(kDataDir / "en.json");
  if (auto* error = std::get_if<std::string>(&table)) {
    ADD_FAILURE() << "en.json " << *error;
    return {};
  }
  return std::get<Table>(std::move(table));
}

std::set<std::string> placeholders(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{([A-Za-z_]+)\})");
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), kPlaceholder), end; it != end; ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "(none)" : out;
}

TEST(TranslationTables, EnglishHasAllKeysWithKnownPlaceholders) {
  const Table en = english();
  EXPECT_EQ(en.size(), key_count);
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
  ASSERT_EQ(en.size(), key_count);
  for (const auto& [code, path] : table_files()) {
    SCOPED_TRACE(path.filename().string());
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
      if (english_text == en.end()) continue;
      EXPECT_EQ(joined(placeholders(text)), joined(placeholders(english_text->second)))
          << "placeholders of \"" << key << "\" in: " << text;
    }
  }
}

// The library holds exactly the tables of data/, as they are now (a stale build shows here).
TEST(TranslationTables, BuiltInTablesAreTheDataFiles) {
  const auto files = table_files();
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
    ASSERT_TRUE(built_in) << code << ".json is not built in; re-run the build";
    EXPECT_TRUE(*built_in == std::get<Table>(read)) << code << ".json differs from the built-in copy";
  }
}

// A text that holds no words a translator would change: names, acronyms, units.
bool language_neutral(std::string text) {
  static const std::regex kPlaceholder(R"(\{[A-Za-z_]+\})");
  static const std::regex kWord("[A-Za-z]+");
  static const std::set<std::string> kNames{"Zelvan", "DazerAredid", "px", "kbps", "ms", "s", "min"};
  text = std::regex_replace(text, kPlaceholder, "");
  for (std::sregex_iterator it(text.begin(), text.end(), kWord), end; it != end; ++it) {
    const std::string word = it->str();
    const bool acronym = word.size() >= 2 && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!acronym && !kNames.count(word)) return false;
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
      if (language_neutral(english_text)) continue;
      ++words;
      const auto it = table.find(key);
      if (it != table.end() && it->second == english_text) untranslated.insert(key);
    }
    EXPECT_LE(untranslated.size() * 10, words)
        << code << ".json: " << untranslated.size() << " of " << words
        << " texts are the same as English: " << joined(untranslated);
  }
}

TEST(TranslationTables, NamesAndUnitsCountAsLanguageNeutral) {
  EXPECT_TRUE(language_neutral("DazerAredid"));
  EXPECT_TRUE(language_neutral("NDI"));
  EXPECT_TRUE(language_neutral("s"));
  EXPECT_TRUE(language_neutral("{n} px"));
  EXPECT_FALSE(language_neutral("Record"));
  EXPECT_FALSE(language_neutral("{n} items"));
  EXPECT_FALSE(language_neutral("Speed (px/s)"));
}

}  // namespace
}  // namespace zelvan::i18n
