#include "data/table.hpp"

#include "zelvan/base/text.hpp"

namespace zelvan::titles::data {
namespace {

std::string match_key(std::string_view name) { return unicode_lower(trim(name)); }

}  // namespace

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

media::FieldValues Table::values(const std::vector<std::string>& row, const Mapping& mapping) {
  media::FieldValues out;
  for (const auto& [field, column] : mapping) out[field] = column < row.size() ? row[column] : std::string();
  return out;
}

}  // namespace zelvan::titles::data
