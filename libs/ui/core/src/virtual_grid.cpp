/*
 * Works out which rows of a grid to build from the scroll position, and the height of the rows
 * left out on either side.
 */
#include "zelvan/ui/virtual_grid.hpp"

#include <algorithm>
#include <cmath>

namespace zelvan::ui {

std::size_t grid_columns(const GridSpec& spec, float width) {
  const float per_cell = spec.cell_width + spec.spacing;
  // A row has one gap fewer than cells, so one gap is added: without padding, cells of 100 with a
  // spacing of 10 in a width of 320 give 330 / 110 = 3.
  const float room = width - spec.padding.horizontal() + spec.spacing;
  if (!(per_cell > 0) || !(room >= per_cell)) return 1;
  return static_cast<std::size_t>(room / per_cell);
}

GridWindow grid_window(std::size_t count, const GridSpec& spec, const Viewport& viewport) {
  if (count == 0) return {};
  const std::size_t columns = grid_columns(spec, viewport.width);
  const std::size_t rows = (count + columns - 1) / columns;
  // At least 1, so that `row_at` does not divide by zero.
  const float pitch = std::max(spec.cell_height + spec.line_spacing, 1.0f);
  // The row under content height `y`, clamped to [0, rows].
  const auto row_at = [&](float y) -> std::size_t {
    const float row = std::floor((y - spec.padding.top) / pitch);
    if (!(row > 0)) return 0;
    return row >= static_cast<float>(rows) ? rows : static_cast<std::size_t>(row);
  };
  // `rows` is at least 1 here, as an empty grid has already returned, so `rows - 1` cannot wrap.
  const std::size_t top = std::min(row_at(viewport.offset), rows - 1);
  const std::size_t bottom = std::min(rows, row_at(viewport.offset + viewport.height) + 1);
  const std::size_t first_row = top > spec.margin_rows ? top - spec.margin_rows : 0;
  const std::size_t end_row = std::min(rows, std::max(bottom, top + 1) + spec.margin_rows);
  return {first_row * columns, std::min(count, end_row * columns), static_cast<float>(first_row) * pitch,
          static_cast<float>(rows - end_row) * pitch};
}

}  // namespace zelvan::ui
