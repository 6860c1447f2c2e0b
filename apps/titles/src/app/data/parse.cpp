// Reading a data document: the byte order marks, the choice between JSON and delimited text,
// and the delimited-text splitter. The delimiters and the quote are ASCII, so the text is
// walked byte by byte; UTF-8 sequences pass through whole.
#include "data/parse.hpp"

#include <algorithm>

#include "zelvan/base/text.hpp"

namespace zelvan::titles::data {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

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

  // Cells go straight into the table's rows; the first row that is not blank becomes the
  // header instead, and a blank row is dropped when it ends.
  Table table;
  // A cell ends at a delimiter or a line feed, and its text is no longer than the document.
  const auto ends = [&](char c) { return std::size_t(std::ranges::count(text, c)); };
  table.rows.reserve(ends(delimiter) + ends('\n') + 1, text.size());
  std::vector<std::string> header;
  bool has_header = false;
  bool row_open = false;
  bool row_blank = true;
  std::string cell;
  bool quoted = false;
  const auto end_cell = [&] {
    row_blank = row_blank && trim(cell).empty();
    if (has_header)
      table.rows.add_cell(cell);
    else
      header.push_back(cell);
    cell.clear();
    row_open = true;
  };
  const auto end_row = [&] {
    if (row_blank) {
      if (has_header) table.rows.drop_row();
      header.clear();
    } else if (has_header) {
      table.rows.end_row();
    } else {
      table.columns.reserve(header.size());
      for (const std::string& name : header) table.columns.emplace_back(trim(name));
      has_header = true;
    }
    row_open = false;
    row_blank = true;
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
  if (!cell.empty() || row_open) {
    end_cell();
    end_row();
  }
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
