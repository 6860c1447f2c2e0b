// Reading a data document: the byte order marks, the choice between JSON and delimited text,
// and the delimited-text splitter. The delimiters and the quote are ASCII, so the text is
// walked byte by byte; UTF-8 sequences pass through whole.
#include "data/parse.hpp"

#include <algorithm>

#include "zelvan/base/text.hpp"

namespace zelvan::titles::data {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool blank(const std::vector<std::string>& row) {
  return std::ranges::all_of(row, [](const std::string& c) { return trim(c).empty(); });
}

}  // namespace

char delimiter_of(std::string_view line) {
  const auto c = std::ranges::count(line, ',');
  const auto s = std::ranges::count(line, ';');
  const auto t = std::ranges::count(line, '\t');
  if (c > s && c > t) return ',';
  if (s >= c && s > t) return ';';
  return '\t';
}

Table parse_delimited(std::string_view text) {
  std::string_view first_line = text.substr(0, text.find('\n'));
  if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  const char delimiter = delimiter_of(first_line);

  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  const auto end_cell = [&] { row.push_back(std::exchange(cell, {})); };
  const auto end_row = [&] {
    if (!blank(row)) rows.push_back(std::move(row));
    row.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch != '"') {
        cell.push_back(ch);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell.push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (ch == '"' && cell.empty()) {
      quoted = true;
    } else if (ch == delimiter) {
      end_cell();
    } else if (ch == '\n') {
      end_cell();
      end_row();
    } else if (ch != '\r') {
      cell.push_back(ch);
    }
  }
  if (!cell.empty() || !row.empty()) {
    end_cell();
    end_row();
  }

  Table table;
  if (rows.empty()) return table;
  table.columns.reserve(rows.front().size());
  for (const std::string& name : rows.front()) table.columns.emplace_back(trim(name));
  rows.erase(rows.begin());
  table.rows = std::move(rows);
  return table;
}

std::variant<Table, std::string> parse_text(std::string_view text) {
  while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  const std::string_view content = trim(text);
  if (content.starts_with('{') || content.starts_with('['))
    return parse_json_document(text.substr(std::size_t(content.data() - text.data())));
  return parse_delimited(text);
}

}  // namespace zelvan::titles::data
