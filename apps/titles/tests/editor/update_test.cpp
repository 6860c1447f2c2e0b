// Zoom and pan of the canvas, its toggles and the previews.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class EditorUpdateTest : public TitlesTest {};

// A NaN compares unequal even to itself, so no expected value in the tables below is NaN; a
// refused input shows as the old value staying in place.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Every case starts from zoom 1.5 and pan 30, 40, values that no accepted message in the table
// produces, so a refused message can be told from an applied one.
TEST_F(EditorUpdateTest, ViewChangedClampsZoomAndSnapsPanNearRest) {
  struct Case {
    Message::ViewChanged m;
    float zoom;
    std::pair<float, float> pan;
  };
  const std::pair<float, float> before{30, 40};
  // Zoom is held to 0.25 to 8, so 12 becomes 8 and 0.1 becomes 0.25 while the pan is taken as
  // sent. The pan drops to zero only when it and the zoom are both close to rest: at 1.005 a pan
  // of 0.5, -0.9 is dropped, at 1.02 it is kept, and a pan of 1.0 is already too far. One NaN or
  // infinity refuses the whole message, the finite parts included.
  const std::vector<Case> cases = {
      {{0.5f, -0.9f, 1.005f}, 1.005f, {0, 0}},
      {{0.5f, -0.9f, 1.02f}, 1.02f, {0.5f, -0.9f}},
      {{1.0f, 0.0f, 1.0f}, 1.0f, {1.0f, 0.0f}},
      {{10, 20, 12}, 8, {10, 20}},
      {{10, 20, 0.1f}, 0.25f, {10, 20}},
      {{nan, 0, 2}, 1.5f, before},
      {{0, inf, 2}, 1.5f, before},
      {{0, 0, nan}, 1.5f, before},
      {{0, 0, inf}, 1.5f, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.m.pan_x << ", " << c.m.pan_y << " at " << c.m.zoom);
    App app = make_app();
    app.zoom = 1.5f;
    app.pan = before;
    update(app, c.m);
    EXPECT_EQ(app.zoom, c.zoom);
    EXPECT_EQ(app.pan, c.pan);
  }
}

// The pan is multiplied by the ratio of the new zoom to the old one, taken after clamping. From
// zoom 4 a factor of 4 asks for 16 and gets 8, so the pan doubles from 10, -4 to 20, -8. At a
// limit the ratio is 1 and the pan stays.
TEST_F(EditorUpdateTest, ZoomScalesThePanWithTheClampedZoom) {
  struct Case {
    float zoom;
    float factor;
    float new_zoom;
    std::pair<float, float> pan;
  };
  const std::vector<Case> cases = {
      {1, 2, 2, {20, -8}},     {1, 0.8f, 0.8f, {8, -3.2f}},
      {8, 1.25f, 8, {10, -4}}, {0.25f, 0.8f, 0.25f, {10, -4}},
      {4, 4, 8, {20, -8}},     {1, nan, 1, {10, -4}},
      {1, inf, 1, {10, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.zoom << " × " << c.factor);
    App app = make_app();
    app.zoom = c.zoom;
    app.pan = {10, -4};
    update(app, Message::Zoom{c.factor});
    EXPECT_FLOAT_EQ(app.zoom, c.new_zoom);
    EXPECT_FLOAT_EQ(app.pan.first, c.pan.first);
    EXPECT_FLOAT_EQ(app.pan.second, c.pan.second);
  }
}

TEST_F(EditorUpdateTest, FitAndTogglesAndTabs) {
  App app = make_app();
  // Moves the view away from rest first; otherwise the fit below would have nothing to reset.
  update(app, Message::ViewChanged{50, 60, 3});
  update(app, Message::ZoomFit{});
  EXPECT_EQ(app.zoom, 1.0f);
  EXPECT_EQ(app.pan, (std::pair{0.0f, 0.0f}));
  update(app, Message::ToggleGrid{});
  update(app, Message::ToggleSnap{});
  update(app, Message::ToggleSafeArea{});
  EXPECT_TRUE(app.grid);
  EXPECT_FALSE(app.snap);
  EXPECT_TRUE(app.safe_area);
  update(app, Message::SelectTab{PanelTab::Data});
  EXPECT_EQ(app.tab, PanelTab::Data);
  update(app, Message::FontsLoaded{{"DejaVu Sans", "Noto Sans"}});
  EXPECT_EQ(app.fonts, (std::vector<std::string>{"DejaVu Sans", "Noto Sans"}));
  EXPECT_FALSE(app.dirty) << "view messages never mark the template changed";
}

TEST_F(EditorUpdateTest, PreviewsStartOnlyWhileTheTitleIsNotTakenIn) {
  App app = make_app();
  update(app, Message::PreviewOut{});
  EXPECT_EQ(app.preview_start, clock->now);
  EXPECT_TRUE(app.preview_out);
  // The first toggle takes the title in and the second starts its exit. Ten milliseconds later the
  // exit is still running, so the preview is refused, and the start time left by the earlier exit
  // preview is gone as well.
  update(app, Message::TakeToggle{});
  update(app, Message::TakeToggle{});  // leaving: still taken in
  clock->advance(10ms);
  update(app, Message::PreviewIn{});
  EXPECT_FALSE(app.preview_start);
  EXPECT_FALSE(app.preview_out);
}

TEST_F(EditorUpdateTest, LanguageMenuOpensAndRenameMarksTheTemplateChanged) {
  App app = make_app();
  update(app, Message::Language{ui::LanguageMessage::Toggle{}});
  EXPECT_TRUE(app.language_menu.open);
  update(app, Message::Rename{"News"});
  EXPECT_EQ(app.tmpl.name, "News");
  EXPECT_TRUE(app.dirty);
  EXPECT_TRUE(app.undo.empty()) << "a rename takes no snapshot";
}

}  // namespace
}  // namespace zelvan::titles::testing
