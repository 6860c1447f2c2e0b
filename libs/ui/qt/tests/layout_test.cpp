// Sizes and positions the layout gives, read from the widgets' geometries.
#include <gtest/gtest.h>

#include "surface.hpp"

namespace zelvan::ui::testing {
namespace {

// Shows small trees of blocks with ids on a Surface of known size and compares the rectangles they
// get with ones worked out by hand. Single placements are rows of one parameterised table, whose
// checked block has the id "x"; sharing, text heights and resizing have tests of their own. Text
// tests compare line heights and relative widths, so they do not depend on the exact width of a
// font's letters.
TEST(Layout, FillPortionsShareTheRoomExactly) {
  Surface s(900, 600);
  s.show(row<Msg>(block("five", FillPortion(5), Fill), block("four", FillPortion(4), Fill))
             .width(Fill)
             .height(Fill));
  // Nine portions of 900 are 100 each, so five take 500 and four take 400.
  EXPECT_EQ(s.geometry("five"), QRect(0, 0, 500, 600));
  EXPECT_EQ(s.geometry("four"), QRect(500, 0, 400, 600));
}

TEST(Layout, ColumnSharesTheHeightLeftByFixedChildren) {
  // The desk of the studio: a fixed bar, then shares 5 and 4 of what is left, then a bar.
  Surface s(900, 1000);
  s.show(column<Msg>(block("top", Fill, 40), block("monitors", Fill, FillPortion(5)),
                     block("middle", Fill, FillPortion(4)), block("bottom", Fill, 42))
             .spacing(8)
             .width(Fill)
             .height(Fill));
  // 1000 − 40 − 42 − 3 × 8 = 894 shared 5 : 4.
  EXPECT_EQ(s.geometry("top"), QRect(0, 0, 900, 40));
  // 894 × 5 / 9 is 496.67 and 894 × 4 / 9 is 397.33; rounded to 497 and 397 they still add up to
  // 894, so the last bar ends exactly at 1000.
  EXPECT_EQ(s.geometry("monitors"), QRect(0, 48, 900, 497));
  EXPECT_EQ(s.geometry("middle"), QRect(0, 553, 900, 397));
  EXPECT_EQ(s.geometry("bottom"), QRect(0, 958, 900, 42));
}

// The view is a function, so each tree is built when its case runs, after the Surface exists, and
// not while the cases are being registered.
struct PlacementCase {
  const char* what;
  std::function<El()> view;
  QRect expected;  // of the element with id "x"
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsTheElementWhereExpected) {
  Surface s(400, 300);
  s.show(GetParam().view());
  // Positions are taken relative to the root because "x" may sit inside nested containers.
  EXPECT_EQ(s.on_root("x"), GetParam().expected) << GetParam().what;
}

// The cases are named by their index, since the descriptions hold spaces, which test names cannot;
// a failure prints the description instead. All rectangles are for a room of 400 by 300: the
// centred block, for example, sits at (400 − 50) / 2 = 175 and (300 − 20) / 2 = 140.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"padding moves the content in",
                      [] { return container<Msg>(block("x", 50, 20)).padding(Padding(6, 12)); },
                      QRect(12, 6, 50, 20)},
        PlacementCase{"a centred container centres its content",
                      [] { return container<Msg>(block("x", 50, 20)).center(Fill); },
                      QRect(175, 140, 50, 20)},
        PlacementCase{"end alignment",
                      [] {
                        // 400 − 50 = 350 across and 300 − 20 = 280 down.
                        return container<Msg>(block("x", 50, 20))
                            .width(Fill)
                            .height(Fill)
                            .align_x(Align::End)
                            .align_y(Align::End);
                      },
                      QRect(350, 280, 50, 20)},
        PlacementCase{"a flexible space pushes the next child to the end",
                      [] { return row<Msg>(block("a", 30, 20), horizontal_space(), block("x", 40, 20)); },
                      QRect(360, 0, 40, 20)},
        PlacementCase{"spacing and padding of a row",
                      [] {
                        // Padding 5, block "a" 30 and spacing 10 put "x" at 45.
                        return row<Msg>(block("a", 30, 20), block("x", 40, 20)).spacing(10).padding(5);
                      },
                      QRect(45, 5, 40, 20)},
        PlacementCase{"children centred across a row",
                      [] {
                        // The row is as tall as "a", 60, so "x" starts at (60 − 20) / 2 = 20.
                        return row<Msg>(block("a", 30, 60), block("x", 40, 20)).align_y(Align::Center);
                      },
                      QRect(30, 20, 40, 20)},
        PlacementCase{"a fixed size larger than the room is clamped",
                      [] { return row<Msg>(block("x", 1000, 20)); }, QRect(0, 0, 400, 20)},
        PlacementCase{"a row with a filling child fills itself",
                      [] {
                        // The inner row asks for no width itself; it counts as filling because its
                        // child does, and so the two share 400 equally.
                        return row<Msg>(row<Msg>(block("a", Fill, 10)), block("x", Fill, 10));
                      },
                      QRect(200, 0, 200, 10)},
        PlacementCase{"max width limits a filling container",
                      [] {
                        // The maximum wins over Fill: 400 is on offer, 120 is taken.
                        return container<Msg>(block("x", Fill, 10)).max_width(120).width(Fill);
                      },
                      QRect(0, 0, 120, 10)},
        PlacementCase{"a stack is as large as its first layer; the others lie within it",
                      [] {
                        // The first layer sets 200 by 100; padding of 10 on each side leaves 180
                        // by 80 for "x".
                        return stack<Msg>(block("a", 200, 100),
                                          container<Msg>(block("x", Fill, Fill)).padding(10));
                      },
                      QRect(10, 10, 180, 80)},
        PlacementCase{"filling across a shrinking row takes the tallest sibling's height",
                      [] { return row<Msg>(block("a", 30, 50), block("x", 5, Fill)).height(Shrink); },
                      QRect(30, 0, 5, 50)}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(Layout, TextTakesLinesOfOnePointThreeTimesItsSize) {
  Surface s(400, 300);
  s.show(column<Msg>(text("one line").size(20).id("one"),
                     text("first\nsecond").size(10).id("two")));
  // One line of size 20 is 20 × 1.3 = 26 high, and two lines of size 10 are 2 × 13 = 26. The
  // column has no spacing, so the second text starts at 26.
  EXPECT_EQ(s.geometry("one").height(), 26);
  EXPECT_EQ(s.geometry("two").height(), 26);
  EXPECT_EQ(s.geometry("two").top(), 26);
}

TEST(Layout, WordWrappedTextGrowsDownwardsWithinItsWidth) {
  Surface s(400, 300);
  std::string words = "several words that cannot possibly fit into a narrow column of eighty pixels";
  s.show(container<Msg>(text(words).size(10).id("t")).width(80));
  QRect g = s.geometry("t");
  EXPECT_LE(g.width(), 80);
  // Where the lines break depends on the font, so the test asks only for more than three lines and
  // a whole number of them, 13 each.
  EXPECT_GT(g.height(), 13 * 3);
  EXPECT_EQ(g.height() % 13, 0);
}

TEST(Layout, MonospaceTextGivesEveryCharacterTheSameWidth) {
  Surface s;
  s.show(column<Msg>(text("iiiiiiii").font(Font::Monospace).id("narrow"),
                     text("MMMMMMMM").font(Font::Monospace).id("wide"), text("iiiiiiii").id("sans")));
  EXPECT_EQ(s.geometry("narrow").width(), s.geometry("wide").width());
  // The default font draws "i" narrower, which shows that the equal widths above come from
  // choosing Monospace.
  EXPECT_LT(s.geometry("sans").width(), s.geometry("narrow").width());
}

TEST(Layout, ResizingTheRootLaysTheTreeOutAgain) {
  Surface s(900, 100);
  s.show(row<Msg>(block("a", Fill, 10), block("b", Fill, 10)).width(Fill));
  s.root.resize(600, 100);
  s.root.show();  // delivers the pending resize
  // In the first width of 900 "b" would start at 450; half of 600 is 300.
  EXPECT_EQ(s.geometry("b"), QRect(300, 0, 300, 10));
}

}  // namespace
}  // namespace zelvan::ui::testing
