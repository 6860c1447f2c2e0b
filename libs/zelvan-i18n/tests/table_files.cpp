/*
 * Lists the table files of the data folder and reads one into a table or into a message saying
 * what is wrong with it. The messages continue a sentence that begins with the file's name.
 * Parsing may throw here, unlike in load_table, because the exception's text becomes part of the
 * message.
 */
#include "table_files.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

namespace zelvan::i18n::testing {
namespace {

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::map<std::string, std::filesystem::path> table_files() {
  std::map<std::string, std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(ZELVAN_I18N_DATA_DIR)) {
    // The file name without ".json" serves as the code, in the case it has on disk.
    if (entry.path().extension() == ".json") files[entry.path().stem().string()] = entry.path();
  }
  return files;
}

std::variant<Table, std::string> read_table(const std::filesystem::path& path) {
  // A repeated key would silently lose one of its texts.
  std::set<std::string> keys;
  std::string repeated;
  const auto note_keys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Depth 1 means the keys of the outermost object. Duplicates have to be caught during parsing,
    // as the finished object holds each key once.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second) {
      repeated = parsed.get<std::string>();
    }
    // True keeps the element; false would drop it from the result.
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

}  // namespace zelvan::i18n::testing
