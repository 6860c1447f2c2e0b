// JSON documents as tables: the depth-limited reading, the table search and the cells.
#include <fmt/format.h>

#include <unordered_map>

#include "data/parse.hpp"

namespace zelvan::titles::data {
namespace {

using nlohmann::json;

struct TooDeep {};

// The reader's own value builder, refusing a container that would open level
// max_json_depth + 1 before it is made. (The reader's filtering callback would see the depth
// too, but makes reading large arrays quadratic.)
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  explicit DepthLimitedBuilder(json& value) : json_sax_dom_parser(value, true) {}
  bool start_object(std::size_t elements) {
    enter();
    return json_sax_dom_parser::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t elements) {
    enter();
    return json_sax_dom_parser::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

 private:
  void enter() {
    if (++depth_ > max_json_depth) throw TooDeep{};
  }
  int depth_ = 0;
};

// The reader's message without its own "[json.exception…] parse error at line 1, column 2: "
// prefix, which the caller replaces by the position relative to the document.
std::string bare_message(const json::parse_error& e) {
  std::string_view text = e.what();
  if (const auto at = text.find("parse error"); at != std::string_view::npos) {
    text.remove_prefix(at);
    if (const auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
  }
  return std::string(text);
}

// Line and column (both from 1) of the byte at 1-based offset `byte`.
std::pair<std::size_t, std::size_t> position_of(std::string_view text, std::size_t byte) {
  const std::string_view before = text.substr(0, byte == 0 ? 0 : std::min(byte - 1, text.size()));
  const auto line_start = before.rfind('\n');
  const std::size_t line = 1 + std::size_t(std::ranges::count(before, '\n'));
  const std::size_t column = before.size() - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return {line, column};
}

Table table_of_objects(const json& array) {
  Table table;
  std::unordered_map<std::string, std::size_t> index;
  for (const json& element : array) {
    if (!element.is_object()) continue;
    for (const auto& [key, value] : element.items())
      if (index.try_emplace(key, table.columns.size()).second) table.columns.push_back(key);
  }
  for (const json& element : array) {
    if (!element.is_object()) continue;
    std::vector<std::string> row(table.columns.size());
    for (const auto& [key, value] : element.items()) row[index.at(key)] = cell(value);
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::vector<std::string> cells_of(const json& array) {
  std::vector<std::string> cells;
  cells.reserve(array.size());
  for (const json& item : array) cells.push_back(cell(item));
  return cells;
}

}  // namespace

std::string cell(const json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<Table> parse_json(const json& value) {
  if (value.is_array()) {
    if (std::ranges::any_of(value, [](const json& e) { return e.is_object(); })) return table_of_objects(value);
    if (value.empty() || !std::ranges::all_of(value, [](const json& e) { return e.is_array(); }))
      return std::nullopt;
    Table table{cells_of(value.front()), {}};
    table.rows.reserve(value.size() - 1);
    for (std::size_t i = 1; i < value.size(); ++i) table.rows.push_back(cells_of(value[i]));
    return table;
  }
  if (!value.is_object()) return std::nullopt;
  // Members come in ascending byte order of their keys.
  for (const bool arrays : {true, false})
    for (const auto& [key, member] : value.items())
      if (arrays ? member.is_array() : member.is_object())
        if (auto table = parse_json(member)) return table;
  return std::nullopt;
}

std::variant<Table, std::string> parse_json_document(std::string_view text) {
  json value;
  try {
    DepthLimitedBuilder builder(value);
    json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const json::parse_error& e) {
    const auto [line, column] = position_of(text, e.byte);
    return fmt::format("{} at line {} column {}", bare_message(e), line, column);
  } catch (const json::exception& e) {
    return std::string(e.what());
  } catch (const TooDeep&) {
    return fmt::format("the JSON is nested deeper than {} levels", max_json_depth);
  }
  if (auto table = parse_json(value)) return std::move(*table);
  return std::string(no_table_found);
}

}  // namespace zelvan::titles::data
