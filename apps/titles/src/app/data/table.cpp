#include "data/table.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "zelvan/base/text.hpp"

namespace zelvan::titles::data {
namespace {

std::string match_key(std::string_view name) { return unicode_lower(trim(name)); }

std::uint32_t offset(std::size_t n) {
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("the table is larger than 4 GiB");
  return std::uint32_t(n);
}

}  // namespace

std::size_t Row::size() const { return rows_->width_ ? *rows_->width_ : last_ - first_; }

std::string_view Row::operator[](std::size_t column) const {
  std::size_t cell = first_ + column;
  if (rows_->width_) {
    const auto begin = rows_->cell_columns_.begin();
    const auto at = std::lower_bound(begin + std::ptrdiff_t(first_), begin + std::ptrdiff_t(last_), column);
    if (at == begin + std::ptrdiff_t(last_) || *at != column) return {};
    cell = std::size_t(at - begin);
  } else if (cell >= last_) {
    return {};
  }
  const std::size_t start = rows_->cell_start(cell);
  return std::string_view(rows_->text_).substr(start, rows_->cell_ends_[cell] - start);
}

Rows::Rows(std::initializer_list<std::vector<std::string>> rows) {
  for (const auto& row : rows) push_back(row);
}

Row Rows::operator[](std::size_t row) const { return Row(*this, row_start(row), row_ends_[row]); }

void Rows::reserve(std::size_t cells, std::size_t bytes) {
  cell_ends_.reserve(cells);
  text_.reserve(bytes);
}

void Rows::push_back(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells) add_cell(cell);
  end_row();
}

void Rows::add_cell(std::string_view text) {
  text_ += text;
  cell_ends_.push_back(offset(text_.size()));
}

void Rows::add_cell_at(std::size_t column, std::string_view text) {
  if (!width_) width_ = 0;  // padded from the first cell on, so that drop_row keeps the columns in step
  add_cell(text);
  cell_columns_.push_back(offset(column));
}

void Rows::end_row() { row_ends_.push_back(offset(cell_ends_.size())); }

void Rows::drop_row() {
  const std::size_t first = row_start(row_ends_.size());
  text_.resize(cell_start(first));
  cell_ends_.resize(first);
  if (width_) cell_columns_.resize(first);
}

bool operator==(const Rows& a, const Rows& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t r = 0; r < a.size(); ++r) {
    const Row x = a[r], y = b[r];
    if (x.size() != y.size()) return false;
    for (std::size_t c = 0; c < x.size(); ++c)
      if (x[c] != y[c]) return false;
  }
  return true;
}

Mapping Table::mapping(const std::vector<std::string>& fields) const {
  std::vector<std::string> keys;
  keys.reserve(columns.size());
  for (const std::string& column : columns) keys.push_back(match_key(column));
  Mapping by_name;
  for (const std::string& field : fields) {
    const std::string key = match_key(field);
    for (std::size_t c = 0; c < keys.size(); ++c) {
      if (keys[c] != key) continue;
      by_name.emplace_back(field, c);
      break;
    }
  }
  if (!by_name.empty()) return by_name;
  Mapping by_position;
  for (std::size_t i = 0; i < std::min(fields.size(), columns.size()); ++i) by_position.emplace_back(fields[i], i);
  return by_position;
}

media::FieldValues Table::values(const Row& row, const Mapping& mapping) {
  media::FieldValues out;
  for (const auto& [field, column] : mapping) out[field] = std::string(row[column]);
  return out;
}

}  // namespace zelvan::titles::data
