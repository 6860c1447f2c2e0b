// The canvas geometry as tables: what a point hits, and where a drag puts the layer.
#include <gtest/gtest.h>

#include "editor/geometry.hpp"

namespace zelvan::titles::editor {
namespace {

using media::Box2;
using ui::canvas::Modifiers;
using ui::canvas::Point;
using ui::canvas::Rect;

constexpr Rect full_area{0, 0, 1920, 1080};  // a 1920 × 1080 widget at zoom 1

TEST(EditorGeometryTest, ViewFitsCentresPansAndKeepsTheSnapDistanceInScreenPixels) {
  const View fit = View::of({.pan = {10, -20}, .zoom = 1}, 1000, 1000);
  EXPECT_FLOAT_EQ(fit.scale, 1000.f / 1920);
  EXPECT_NEAR(fit.area.x, 10, 1e-3);
  EXPECT_FLOAT_EQ(fit.area.y, (1000 - 1080 * fit.scale) / 2 - 20);
  const Point middle = fit.to_design({fit.area.x + fit.area.width / 2, fit.area.y + fit.area.height / 2});
  EXPECT_FLOAT_EQ(middle.x, 960);
  EXPECT_FLOAT_EQ(middle.y, 540);
  EXPECT_FLOAT_EQ(fit.to_screen({960, 540, 192, 108}).width, 100);
  // Fit 0.5 and zoom 0.5: eight screen pixels are 32 design units.
  EXPECT_FLOAT_EQ(View::of({.zoom = 0.5f}, 960, 540).snap_threshold(), 32);
  EXPECT_FLOAT_EQ(View::of({.zoom = 4}, 960, 540).snap_threshold(), 4);
}

TEST(EditorGeometryTest, HitTakesTheSelectedHandlesFirstThenBodiesTopmostFirst) {
  const Box2 low{100, 100, 400, 100};  // selected in most cases: L 100, R 500, T 100, B 200
  const Box2 high{450, 50, 300, 300};  // lies over low's right handles
  struct Case {
    const char* name;
    std::vector<std::optional<Box2>> bounds;
    std::optional<std::size_t> selected;
    Rect area;
    Point point;
    std::optional<Hit> expected;
  };
  const std::vector<Case> cases = {
      {"top-left handle", {low}, 0, full_area, {92, 91}, Hit{Grip::TopLeft, 0}},
      {"top handle", {low}, 0, full_area, {305, 96}, Hit{Grip::Top, 0}},
      {"top-right handle", {low}, 0, full_area, {509, 109}, Hit{Grip::TopRight, 0}},
      {"right handle", {low}, 0, full_area, {491, 150}, Hit{Grip::Right, 0}},
      {"bottom-right handle", {low}, 0, full_area, {500, 209}, Hit{Grip::BottomRight, 0}},
      {"bottom handle", {low}, 0, full_area, {300, 191}, Hit{Grip::Bottom, 0}},
      {"bottom-left handle", {low}, 0, full_area, {100, 200}, Hit{Grip::BottomLeft, 0}},
      {"left handle", {low}, 0, full_area, {109, 150}, Hit{Grip::Left, 0}},
      {"ten pixels off is outside the reach", {low}, 0, full_area, {510, 150}, std::nullopt},
      {"inside near no handle is the body", {low}, 0, full_area, {200, 150}, Hit{Grip::Body, 0}},
      {"a handle wins over a higher layer", {low, high}, 0, full_area, {500, 150}, Hit{Grip::Right, 0}},
      {"without the selection the higher layer",
       {low, high},
       std::nullopt,
       full_area,
       {500, 150},
       Hit{Grip::Body, 1}},
      {"topmost body first", {low, high}, 1, full_area, {470, 150}, Hit{Grip::Body, 1}},
      {"hidden layers are skipped",
       {low, std::nullopt},
       std::nullopt,
       full_area,
       {470, 150},
       Hit{Grip::Body, 0}},
      {"a hidden selected layer has no handles", {std::nullopt}, 0, full_area, {100, 100}, std::nullopt},
      {"a selection out of range has no handles", {low}, 3, full_area, {100, 100}, Hit{Grip::Body, 0}},
      {"edges belong to the body", {low}, std::nullopt, full_area, {500, 200}, Hit{Grip::Body, 0}},
      {"empty design area", {low}, std::nullopt, full_area, {1000, 800}, std::nullopt},
      // At zoom 0.5 the box is half as large on screen and the reach stays 9 pixels.
      {"reach at zoom 0.5", {low}, 0, {480, 270, 960, 540}, {480 + 250 + 9, 270 + 75}, Hit{Grip::Right, 0}},
      {"beyond the reach at zoom 0.5",
       {low},
       0,
       {480, 270, 960, 540},
       {480 + 250 + 10, 270 + 75},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene{.selected = c.selected, .bounds = c.bounds};
    EXPECT_EQ(hit(scene, c.area, c.point), c.expected);
  }
}

TEST(EditorGeometryTest, DraggedMovesResizesSnapsAndKeepsProportions) {
  const Box2 box{300, 300, 100, 100};
  const Box2 neighbour{100, 700, 195, 50};  // its right edge at 295
  constexpr Modifiers none{};
  constexpr Modifiers alt{.alt = true};
  constexpr Modifiers shift{.shift = true};
  using G = Guide::Axis;
  struct Case {
    const char* name;
    std::vector<std::optional<Box2>> others;  // the layers after the dragged one (index 0)
    Box2 start;
    Grip grip;
    float dx, dy, threshold;
    Modifiers modifiers;
    bool snap, grid;
    Box2 expected;
    std::vector<Guide> guides;
  };
  const std::vector<Case> cases = {
      {"plain move", {}, box, Grip::Body, 25, -40, 8, none, false, false, {325, 260, 100, 100}, {}},
      {"halves round away from zero",
       {},
       {0, 100, 10, 10},
       Grip::Body,
       -0.5f,
       0.5f,
       8,
       none,
       false,
       false,
       {-1, 101, 10, 10},
       {}},
      {"left edge stops 8 short of the right",
       {},
       {100, 100, 100, 100},
       Grip::Left,
       200,
       0,
       8,
       none,
       false,
       false,
       {192, 100, 8, 100},
       {}},
      {"top edge stops 8 short of the bottom",
       {},
       {100, 100, 100, 100},
       Grip::TopLeft,
       0,
       500,
       8,
       none,
       false,
       false,
       {100, 192, 100, 8},
       {}},
      {"the minimum is not applied after snapping",
       {Box2{199.8f, 900, 10, 10}},
       {100, 100, 100, 100},
       Grip::Left,
       200,
       0,
       8,
       none,
       true,
       false,
       {200, 100, 1, 100},
       {{G::Vertical, 199.8f}}},
      {"left edge onto a neighbour's right edge",
       {neighbour},
       box,
       Grip::Body,
       0,
       0,
       8,
       none,
       true,
       false,
       {295, 300, 100, 100},
       {{G::Vertical, 295}}},
      {"no snapping with Alt", {neighbour}, box, Grip::Body, 0, 0, 8, alt, true, false, box, {}},
      {"no snapping when it is off", {neighbour}, box, Grip::Body, 0, 0, 8, none, false, false, box, {}},
      {"hidden layers are no candidates",
       {std::nullopt},
       box,
       Grip::Body,
       0,
       0,
       8,
       none,
       true,
       false,
       box,
       {}},
      {"equal distances: the left edge wins",
       {Box2{56, 800, 10, 10}},
       {10, 300, 100, 100},
       Grip::Body,
       -7,
       0,
       8,
       none,
       true,
       false,
       {0, 300, 100, 100},
       {{G::Vertical, 0}}},
      {"a strictly nearer later pair wins",
       {Box2{55, 800, 10, 10}},
       {10, 300, 100, 100},
       Grip::Body,
       -7,
       0,
       8,
       none,
       true,
       false,
       {5, 300, 100, 100},
       {{G::Vertical, 55}}},
      {"both axes, x guide first",
       {},
       {955, 534, 10, 10},
       Grip::Body,
       0,
       0,
       8,
       none,
       true,
       false,
       {955, 535, 10, 10},
       {{G::Vertical, 960}, {G::Horizontal, 540}}},
      {"grid x target",
       {},
       {100, 100, 100, 100},
       Grip::Right,
       1663,
       0,
       8,
       none,
       true,
       true,
       {100, 100, 1760, 100},
       {{G::Vertical, 1860}}},
      {"no grid target without the grid",
       {},
       {100, 100, 100, 100},
       Grip::Right,
       1663,
       0,
       8,
       none,
       true,
       false,
       {100, 100, 1763, 100},
       {}},
      {"1920 is a target without the grid",
       {},
       {100, 100, 100, 100},
       Grip::Right,
       1717,
       0,
       8,
       none,
       true,
       false,
       {100, 100, 1820, 100},
       {{G::Vertical, 1920}}},
      {"grid y target",
       {},
       {100, 100, 100, 100},
       Grip::Bottom,
       0,
       822,
       8,
       none,
       true,
       true,
       {100, 100, 100, 920},
       {{G::Horizontal, 1020}}},
      {"1080 is a target without the grid",
       {},
       {100, 100, 100, 100},
       Grip::Bottom,
       0,
       877,
       8,
       none,
       true,
       false,
       {100, 100, 100, 980},
       {{G::Horizontal, 1080}}},
      {"threshold 32 reaches farther",
       {},
       {100, 100, 100, 100},
       Grip::Right,
       1692,
       0,
       32,
       none,
       true,
       false,
       {100, 100, 1820, 100},
       {{G::Vertical, 1920}}},
      {"Shift keeps proportions with a corner",
       {},
       {100, 100, 400, 100},
       Grip::BottomRight,
       400,
       0,
       8,
       shift,
       false,
       false,
       {100, 100, 800, 200},
       {}},
      {"Shift with a top corner moves the top",
       {},
       {100, 500, 400, 100},
       Grip::TopRight,
       400,
       0,
       8,
       shift,
       false,
       false,
       {100, 400, 800, 200},
       {}},
      {"Shift does nothing with an edge grip",
       {},
       {100, 100, 400, 100},
       Grip::Right,
       400,
       0,
       8,
       shift,
       false,
       false,
       {100, 100, 800, 100},
       {}},
      {"Shift drops the horizontal guide",
       {},
       {100, 100, 400, 100},
       Grip::BottomRight,
       400,
       338,
       8,
       shift,
       true,
       false,
       {100, 100, 800, 200},
       {}},
      {"Shift with a zero start width",
       {},
       {100, 100, 0, 100},
       Grip::BottomRight,
       400,
       50,
       8,
       shift,
       false,
       false,
       {100, 100, 400, 150},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene{.snap = c.snap};
    scene.grid = c.grid;
    scene.bounds.push_back(c.start);
    scene.bounds.insert(scene.bounds.end(), c.others.begin(), c.others.end());
    const Drag drag{0, {500, 500}, c.start, c.grip};
    const DragResult r = dragged(scene, drag, c.dx, c.dy, c.threshold, c.modifiers);
    EXPECT_EQ(r.bounds, c.expected);
    EXPECT_EQ(r.guides, c.guides);
  }
}

}  // namespace
}  // namespace zelvan::titles::editor
