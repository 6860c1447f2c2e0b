#pragma once
// A grid of many cells that scrolls vertically and builds only the rows that can be seen, and a
// margin of rows around them, so that a view of thousands of cells costs what a screenful does.
// The view keeps the scrollable's viewport in its state (sent by `on_scroll` whenever the user
// scrolls or the window is laid out anew) and builds the grid from it:
//
//   ui::virtual_grid<Message>(items.size(), spec, state.viewport,
//                             [&](std::size_t i) { return cell(items[i]); },
//                             [](ui::Viewport v) { return Message{Scrolled{v}}; });
//
// The cells sit in a wrapping row between two blank spaces that stand for the rows not built,
// each reckoned `cell_height` high; cells are as wide as `cell_width` (a last, narrower one is
// fine). A built row of taller cells moves the rows after it down while it is built.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/element.hpp"

namespace zelvan::ui {

struct GridSpec {
  float cell_width = 0, cell_height = 0;
  float spacing = 0;       // between the cells of a row
  float line_spacing = 0;  // between rows
  Padding padding;
  std::size_t margin_rows = 1;  // built above and below the rows in view
};

// Which cells to build for a viewport, and the room the rows before and after them take.
struct GridWindow {
  std::size_t first = 0, last = 0;  // cells [first, last)
  float above = 0, below = 0;
  friend bool operator==(const GridWindow&, const GridWindow&) = default;
};

// The cells a row holds in a viewport `width` wide; at least one.
std::size_t grid_columns(const GridSpec& spec, float width);
// The rows of `count` cells that meet the viewport, with the margin; past the end of the
// content it gives the last rows.
GridWindow grid_window(std::size_t count, const GridSpec& spec, const Viewport& viewport);

// The grid of `count` cells, of which `cell(i)` is built only for those `grid_window` names.
// Give each cell an id, so that its widgets stay with it as rows come and go.
template <class M, class Cell, class OnScroll>
  requires std::is_invocable_r_v<Element<M>, Cell&, std::size_t> &&
           std::is_invocable_r_v<M, OnScroll&, Viewport>
Scrollable<M> virtual_grid(std::size_t count, const GridSpec& spec, const Viewport& viewport, Cell cell,
                           OnScroll on_scroll) {
  const GridWindow window = grid_window(count, spec, viewport);
  Wrap<M> cells;
  cells.spacing(spec.spacing).line_spacing(spec.line_spacing).padding(spec.padding);
  for (std::size_t i = window.first; i < window.last; ++i) cells.push(cell(i));
  return std::move(
      scrollable<M>(column<M>(space(0, window.above), std::move(cells), space(0, window.below)))
          .on_scroll(std::move(on_scroll)));
}

}  // namespace zelvan::ui
