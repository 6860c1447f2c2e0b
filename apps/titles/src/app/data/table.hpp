#pragma once
// The table a live data source gives: named columns and rows of texts, and how its columns
// fill a template's fields.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "zelvan/media/template.hpp"

namespace zelvan::titles::data {

// (field name, column index) pairs.
using Mapping = std::vector<std::pair<std::string, std::size_t>>;

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;  // each may be shorter or longer than `columns`

  // The columns that fill `fields`: by name (trimmed, in Unicode lower case; the first equal
  // column) when any field matches, otherwise by position for as many as both have.
  Mapping mapping(const std::vector<std::string>& fields) const;
  // The mapped fields' texts from `row`; "" where the row is too short.
  static media::FieldValues values(const std::vector<std::string>& row, const Mapping& mapping);

  friend bool operator==(const Table&, const Table&) = default;
};

}  // namespace zelvan::titles::data
