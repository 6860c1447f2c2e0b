#include "data/json_frames.hpp"

#include <algorithm>

#include "data/json_events.hpp"

namespace zelvan::titles::data {
namespace {

// The members as the reader's own objects keep them: in ascending byte order of their keys, a
// repeated key holding its last value.
Members sorted(Members members) {
  std::ranges::stable_sort(members, {}, &Members::value_type::first);
  Members out;
  out.reserve(members.size());
  for (auto& member : members)
    if (!out.empty() && out.back().first == member.first)
      out.back().second = std::move(member.second);
    else
      out.push_back(std::move(member));
  return out;
}

}  // namespace

std::optional<Table> Search::first_table() && {
  for (const bool arrays : {true, false})
    for (auto& [name, member] : members)
      if (member.array == arrays && member.table) return std::move(member.table);
  return std::nullopt;
}

void Candidate::add_object(Members members) {
  std::vector<std::pair<std::size_t, std::string>> cells;
  cells.reserve(members.size());
  for (auto& [key, text] : sorted(std::move(members))) {
    const auto [at, added] = column_of.try_emplace(key, object_columns.size());
    if (added) object_columns.push_back(key);
    cells.emplace_back(at->second, std::move(text));
  }
  std::ranges::sort(cells, {}, &decltype(cells)::value_type::first);
  for (const auto& [column, text] : cells) object_rows.add_cell_at(column, text);
  object_rows.end_row();
}

void Candidate::add_array(std::vector<std::string> items) {
  if (!arrays_may_be_table()) return;
  if (!first_array) {
    first_array = std::move(items);
    return;
  }
  array_rows.push_back(items);
}

std::optional<Table> Candidate::table() && {
  if (has_object) {
    object_rows.pad_to(object_columns.size());
    return Table{std::move(object_columns), std::move(object_rows)};
  }
  if (elements == 0 || has_other) return std::nullopt;
  return Table{std::move(*first_array), std::move(array_rows)};
}

void Nested::add(std::string item) {
  if (object) {
    members.emplace_back(std::move(key), std::move(item));
    return;
  }
  if (!text.empty()) text += ',';
  text += item;
}

std::string Nested::close() && {
  if (!object) return '[' + text + ']';
  std::string out = "{";
  for (const auto& [name, value] : sorted(std::move(members))) {
    if (out.size() > 1) out += ',';
    out += compact_json(name) + ':' + value;
  }
  return out + '}';
}

}  // namespace zelvan::titles::data
