#pragma once
// The data tab of the right panel: the source, its state, the mapping, the row navigator,
// the timers and the first rows.
#include <cstddef>
#include <string>
#include <vector>

#include "data/source.hpp"
#include "data/table.hpp"
#include "pieces.hpp"

namespace zelvan::titles::data {

// Rows past this many get no button; the navigator still reaches them.
inline constexpr std::size_t max_row_buttons = 500;

// What the data tab calls a source: the URL, the file name, or the whole path when it ends in
// no plain name.
std::string source_name(const data::Source& source);
// "Field ← column" for each mapped field, joined by ", "; empty when nothing maps.
std::string mapping_text(const data::Table& table, const std::vector<std::string>& fields);
// "N. " and the row's first three cells that are not blank, as stored, joined by " · ".
std::string row_text(std::size_t index, const data::Row& row);

pieces::El view(const App& app);

}  // namespace zelvan::titles::data
