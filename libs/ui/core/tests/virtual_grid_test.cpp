// The virtual grid: which cells a viewport calls for, and the tree built for them.
#include <gtest/gtest.h>

#include <string>

#include "zelvan/ui/inspect.hpp"
#include "zelvan/ui/virtual_grid.hpp"

namespace zelvan::ui {
namespace {

// Checks the arithmetic of a virtual grid and the tree built from it. grid_window turns a cell
// count, a spec and a viewport into a range of cells and the heights left empty around it;
// virtual_grid builds that range and reports scrolling as a message. Both tests use the same spec,
// so their heights are multiples of 60.
struct Msg {
  Viewport viewport;
};

// Cells 100 × 50 with 10 between them and 5 around: a pitch of 60 down the rows, and four
// cells to a row in 450 pixels (4 × 100 + 3 × 10 = 430 of the 440 inside the padding).
constexpr GridSpec spec{.cell_width = 100, .cell_height = 50, .spacing = 10, .line_spacing = 10, .padding = Padding(5)};

TEST(GridWindow, NamesTheRowsInViewAndAMarginRowEachSide) {
  struct Case {
    const char* what;
    std::size_t count;
    Viewport viewport;
    // First cell, one past the last, then the empty heights above and below.
    GridWindow window;
  };
  // For the scrolled case, 600 to 730 less the padding of 5 touches rows 9 to 12. The margin makes
  // that 8 to 13, so cells 8 × 4 = 32 up to 14 × 4 = 56, with 250 - 14 = 236 rows below.
  const Case cases[] = {
      {"at the top: rows 0-2 in view, row 3 below", 1000, {0, 450, 130}, {0, 16, 0, 246 * 60}},
      {"scrolled: rows 9-12 in view, 8 and 13 around", 1000, {600, 450, 130}, {32, 56, 8 * 60, 236 * 60}},
      {"past the end: the last rows", 1000, {1e6f, 450, 130}, {992, 1000, 248 * 60, 0}},
      {"too narrow for a cell: one a row", 1000, {0, 50, 130}, {0, 4, 0, 996 * 60}},
      {"not laid out yet: one cell a row", 1000, {0, 0, 0}, {0, 2, 0, 998 * 60}},
      {"fewer cells than a row", 3, {0, 450, 130}, {0, 3, 0, 0}},
      {"no cells", 0, {0, 450, 130}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(grid_window(c.count, spec, c.viewport), c.window) << c.what;
  EXPECT_EQ(grid_columns(spec, 450), 4u);
  // A fifth cell needs 5 × 100 + 4 × 10 + 2 × 5 = 550, so one pixel less still holds four.
  EXPECT_EQ(grid_columns(spec, 549), 4u);
  EXPECT_EQ(grid_columns(spec, 550), 5u);
}

TEST(VirtualGrid, BuildsOnlyTheCellsOfTheWindowBetweenSpacesForTheRest) {
  int built = 0;
  Element<Msg> grid = virtual_grid<Msg>(
      1000, spec, Viewport{600, 450, 130},
      [&](std::size_t i) -> Element<Msg> {
        ++built;
        return text(std::to_string(i)).id("cell-" + std::to_string(i));
      },
      [](Viewport v) { return Msg{v}; });
  // Six rows of four, cells 32 to 55.
  EXPECT_EQ(built, 24);
  const auto& scroll = static_cast<const detail::ScrollableNode&>(grid.node());
  ASSERT_EQ(scroll.kind, detail::Kind::Scrollable);
  const detail::Node& column = *scroll.children.at(0);
  ASSERT_EQ(column.children.size(), 3u);
  // The spaces stand for the 8 rows above and 236 below; with the 6 built rows they keep the
  // scrolled height at 250 × 60.
  EXPECT_EQ(column.children[0]->height, Length(8 * 60));
  EXPECT_EQ(column.children[2]->height, Length(236 * 60));
  const auto& cells = static_cast<const detail::WrapNode&>(*column.children[1]);
  EXPECT_EQ(cells.padding, Padding(5));
  EXPECT_EQ(cells.children.front()->id, "cell-32");
  EXPECT_EQ(cells.children.back()->id, "cell-55");
  ASSERT_TRUE(scroll.on_scroll);
  const auto sent = scroll.on_scroll(Viewport{12, 450, 130});
  EXPECT_EQ(static_cast<const Msg*>(sent.get())->viewport, (Viewport{12, 450, 130}));
}

}  // namespace
}  // namespace zelvan::ui
