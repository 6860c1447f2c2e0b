#pragma once
// The table a live data source gives: named columns and rows of texts, and how its columns
// fill a template's fields.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvan/media/template.hpp"

namespace zelvan::titles::data {

// (field name, column index) pairs.
using Mapping = std::vector<std::pair<std::string, std::size_t>>;

class Rows;

// One row of a table, viewed in its rows' storage (valid while they live unchanged).
class Row {
 public:
  std::size_t size() const;
  // The cell's text; "" for a column a padded row has no cell in.
  std::string_view operator[](std::size_t column) const;

 private:
  friend class Rows;
  Row(const Rows& rows, std::size_t first, std::size_t last) : rows_(&rows), first_(first), last_(last) {}
  const Rows* rows_;
  std::size_t first_, last_;  // its cells in the rows' cell list
};

// Rows of cell texts. A document of 32 MiB may give millions of small cells, so the texts are
// kept one after another in one buffer with an end offset per cell: a few bytes a cell instead
// of a string and its allocation each. Rows are built a cell at a time and then ended. The rows
// of a table of objects keep only the cells their object has, each with its column, and read
// as `pad_to` cells ("" where there is none), so that objects with many different keys cost
// what their text costs.
class Rows {
 public:
  Rows() = default;
  Rows(std::initializer_list<std::vector<std::string>> rows);

  std::size_t size() const { return row_ends_.size(); }
  bool empty() const { return row_ends_.empty(); }
  Row operator[](std::size_t row) const;

  // Room for `cells` cells of `bytes` bytes in all, so that a parser that can count them does
  // not grow the storage by doubling it.
  void reserve(std::size_t cells, std::size_t bytes);
  void push_back(const std::vector<std::string>& cells);
  // The next cell of the row being built, at the next position.
  void add_cell(std::string_view text);
  // The next cell of the row being built, in `column` (above the row's last one so far); rows
  // built this way (never mixed with add_cell) read as `pad_to` cells.
  void add_cell_at(std::size_t column, std::string_view text);
  void end_row();
  // Forgets the cells of the row being built.
  void drop_row();
  void pad_to(std::size_t width) { width_ = width; }

  friend bool operator==(const Rows& a, const Rows& b);

 private:
  friend class Row;
  std::size_t cell_start(std::size_t cell) const { return cell == 0 ? 0 : cell_ends_[cell - 1]; }
  std::size_t row_start(std::size_t row) const { return row == 0 ? 0 : row_ends_[row - 1]; }

  // 32-bit offsets halve the cost of a small cell; a table past 4 GiB is refused.
  std::string text_;
  std::vector<std::uint32_t> cell_ends_;     // end of each cell's text in text_
  std::vector<std::uint32_t> cell_columns_;  // each cell's column, for padded rows only
  std::vector<std::uint32_t> row_ends_;      // end of each row's cells in cell_ends_
  std::optional<std::size_t> width_;         // padded rows: the cells each row reads as
};

struct Table {
  std::vector<std::string> columns;
  Rows rows;  // each may be shorter or longer than `columns`

  // The columns that fill `fields`: by name (trimmed, in Unicode lower case; the first equal
  // column) when any field matches, otherwise by position for as many as both have.
  Mapping mapping(const std::vector<std::string>& fields) const;
  // The mapped fields' texts from `row`; "" where the row is too short.
  static media::FieldValues values(const Row& row, const Mapping& mapping);

  friend bool operator==(const Table&, const Table&) = default;
};

}  // namespace zelvan::titles::data
