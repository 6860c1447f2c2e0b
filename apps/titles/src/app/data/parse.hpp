#pragma once
// A data document as a table: delimited text (the delimiter chosen from the first line) or
// JSON (when the first non-blank character opens an object or an array). Pure functions of the
// text, run on the data job's thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "data/table.hpp"

namespace zelvan::titles::data {

// JSON nested deeper than this is refused while it is read, so that the reader's stack of open
// containers stays small.
inline constexpr int max_json_depth = 128;

inline constexpr std::string_view no_table_found = "no table found in the JSON";

// The table of a document, or the error text: the JSON reader's message with its position,
// "no table found in the JSON", or none for delimited text (which always gives a table).
std::variant<Table, std::string> parse_text(std::string_view text);

// One JSON document (only white space may follow it) and the first table in it: an array of
// objects, an array of arrays, or the first of those found among an object's members (arrays
// first, then objects, each in key order). Cells are a value's text: null is empty, a string
// itself, anything else its compact JSON text. The document is read as a stream, never held
// whole as JSON values.
std::variant<Table, std::string> parse_json_document(std::string_view text);

// Delimited text: comma, semicolon or tab, with double-quoted cells; blank rows are dropped,
// the first row left gives the column names (trimmed).
Table parse_delimited(std::string_view text);

// The delimiter of a document whose first line is `line`.
char delimiter_of(std::string_view line);

}  // namespace zelvan::titles::data
