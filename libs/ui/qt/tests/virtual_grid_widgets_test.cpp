// A scrollable telling the view what it shows, and a virtual grid of many cells kept by a view
// that builds from the viewport it was told, as a program's update and view loop would.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "surface.hpp"
#include "widgets/scrollable_widget.hpp"
#include "zelvan/ui/virtual_grid.hpp"

namespace zelvan::ui::testing {
namespace {

ScrollableWidget& scroller(Surface& s, std::string_view id) { return *static_cast<ScrollableWidget*>(s.widget(id)); }

TEST(ScrollableReports, ItsViewportOnceForEachChange) {
  Surface s(400, 300);
  std::vector<Viewport> told;
  auto view = [&] {
    auto list = column<Msg>();
    for (int i = 0; i < 40; ++i) list.push(block("b" + std::to_string(i), 100, 50));
    return El(scrollable<Msg>(std::move(list))
                  .width(Fill)
                  .height(Fill)
                  .on_scroll([&](Viewport v) {
                    told.push_back(v);
                    return Msg{"scrolled"};
                  })
                  .id("list"));
  };
  s.show(view());
  ASSERT_EQ(told, (std::vector<Viewport>{{0, 400, 300}}));
  EXPECT_EQ(s.sent.size(), 1u);
  s.show(view());  // nothing changed: nothing told
  EXPECT_EQ(told.size(), 1u);
  scroller(s, "list").scroll_to(250);
  EXPECT_EQ(told.back(), (Viewport{250, 400, 300}));
  s.root.resize(500, 200);
  s.reconciler.relayout();
  EXPECT_EQ(told.back(), (Viewport{250, 500, 200}));
  scroller(s, "list").scroll_to(1e6f);  // clamped to the end of 40 × 50 pixels
  EXPECT_EQ(told.back(), (Viewport{1800, 500, 200}));
  EXPECT_EQ(told.size(), 4u);
}

// A thousand cells 100 × 50 in a window 450 × 300: four to a row, rows 60 apart.
class ThousandCells : public ::testing::Test {
 protected:
  static constexpr GridSpec spec{.cell_width = 100, .cell_height = 50, .spacing = 10, .line_spacing = 10, .padding = Padding(5)};

  El view() {
    return virtual_grid<Msg>(
               1000, spec, viewport, [](std::size_t i) { return block("cell-" + std::to_string(i), 100, 50); },
               [this](Viewport v) {
                 told = v;
                 return Msg{"scrolled"};
               })
        .width(Fill)
        .height(Fill)
        .id("grid");
  }
  // Shows the view, then again for each viewport the grid tells, as the program's loop does.
  void show() {
    s.show(view());
    while (told) {
      viewport = *told;
      told.reset();
      s.show(view());
    }
  }
  int content_y(std::string_view id) { return s.widget(id)->y(); }

  Surface s{450, 300};
  Viewport viewport;  // the program starts knowing nothing of the window
  std::optional<Viewport> told;
};

TEST_F(ThousandCells, MakeWidgetsForTheRowsInViewAndTheMarginOnly) {
  show();
  EXPECT_EQ(viewport, (Viewport{0, 450, 300}));
  // Rows 0-4 meet the window, row 5 is the margin below: 24 cells, each with its widget, and
  // the scrollable.
  EXPECT_NE(s.widget("cell-23"), nullptr);
  EXPECT_EQ(s.widget("cell-24"), nullptr);
  EXPECT_LE(s.reconciler.stats().created, 24u + 1u + 2u);  // the first view built 2 cells
  EXPECT_EQ(scroller(s, "grid").max_offset(), 5 + 250 * 60 - 10 + 5 - 300);

  s.reconciler.reset_stats();
  s.show(view());
  EXPECT_EQ(s.reconciler.stats().created, 0u);
  EXPECT_EQ(s.reconciler.stats().setter_calls, 0u);
}

TEST_F(ThousandCells, ScrollingBringsTheCellsOfTheRowsScrolledTo) {
  show();
  scroller(s, "grid").scroll_to(6000);  // row 99 ends at the top; 100-104 in view
  s.reconciler.reset_stats();
  show();
  EXPECT_EQ(viewport.offset, 6000);
  EXPECT_EQ(s.widget("cell-0"), nullptr);
  EXPECT_EQ(s.widget("cell-391"), nullptr);
  for (const int row : {98, 99, 100, 104, 105}) {
    const std::string id = "cell-" + std::to_string(row * 4);
    ASSERT_NE(s.widget(id), nullptr) << id;
    EXPECT_EQ(content_y(id), 5 + row * 60) << id;  // where it sits in the whole grid
  }
  EXPECT_EQ(s.widget("cell-424"), nullptr);
  EXPECT_EQ(s.on_root("cell-400").top(), 5);
  EXPECT_LE(s.reconciler.stats().created, 32u);
  EXPECT_EQ(scroller(s, "grid").offset(), 6000);  // the new spaces kept the content's height
}

}  // namespace
}  // namespace zelvan::ui::testing
