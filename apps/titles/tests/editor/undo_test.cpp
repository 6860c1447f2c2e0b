// Undo by snapshots: the cap, redo, the coalescing of continuous edits and typed bounds, drags,
// and replacing the whole template.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../layers.hpp"
#include "../support.hpp"
#include "playout/update.hpp"
#include "undo/update.hpp"

namespace zelvan::titles::testing {
namespace {

class UndoTest : public TitlesTest {
 protected:
  App with_one_text() {
    App app = make_app();
    app.tmpl = with_layers({text("name", "Anna")});
    playout::sync_values(app);
    update(app, Message::Select{0});
    return app;
  }
  std::size_t undo_steps(App& app) {
    std::size_t n = 0;
    while (!app.undo.empty()) {
      undo::undo_last(app);
      ++n;
    }
    return n;
  }
};

TEST_F(UndoTest, OneHundredAndFiftyChangesAllowOneHundredUndos) {
  App app = make_app();
  app.tmpl = with_layers({});
  for (int i = 0; i < 150; ++i) update(app, Message::AddRect{});
  EXPECT_EQ(app.undo.size(), 100u);
  for (int i = 0; i < 100; ++i) undo::undo_last(app);
  EXPECT_EQ(app.tmpl.layers.size(), 50u);
  undo::undo_last(app);  // the 101st does nothing
  EXPECT_EQ(app.tmpl.layers.size(), 50u);
  EXPECT_EQ(app.redo.size(), 100u);
}

TEST_F(UndoTest, RedoGoesBackOnTopWithoutTheCapAndAChangeEmptiesIt) {
  App app = make_app();
  app.tmpl = with_layers({});
  for (int i = 0; i < 100; ++i) update(app, Message::AddRect{});
  undo::undo_last(app);
  undo::undo_last(app);
  app.dirty = false;
  undo::redo_last(app);
  EXPECT_EQ(app.tmpl.layers.size(), 99u);
  EXPECT_EQ(app.undo.size(), 99u);
  EXPECT_EQ(app.redo.size(), 1u);
  EXPECT_FALSE(app.dirty);  // undo and redo leave it as it was
  undo::redo_last(app);
  EXPECT_EQ(app.undo.size(), 100u);
  undo::undo_last(app);
  update(app, Message::AddText{});
  EXPECT_TRUE(app.redo.empty());
  undo::redo_last(app);  // nothing to redo
  EXPECT_EQ(app.tmpl.layers.size(), 100u);
}

TEST_F(UndoTest, UndoKeepsOnlyAValidSelectionAndForgetsTheRun) {
  App app = with_one_text();
  update(app, Message::AddRect{});
  EXPECT_EQ(app.selected, 1u);
  update(app, Message::EditLayer{Edit::Radius{4}});
  undo::undo_last(app);
  EXPECT_EQ(app.selected, 1u);
  EXPECT_FALSE(app.checkpoint_key);
  undo::undo_last(app);
  EXPECT_FALSE(app.selected);
  EXPECT_EQ(app.tmpl.layers.size(), 1u);
}

TEST_F(UndoTest, ContinuousRunsMakeOneStepEach) {
  struct Case {
    const char* name;
    std::vector<Message> steps;
    std::size_t undo_steps;
  };
  std::vector<Message> slider, two_sliders, bounds, hex, other_layer_bounds, bad_bounds;
  for (int v = 10; v <= 50; ++v) slider.push_back(Message::EditLayer{Edit::Size{float(v)}});
  two_sliders = slider;
  two_sliders.push_back(Message::EditLayer{Edit::LetterSpacing{2}});
  two_sliders.push_back(Message::EditLayer{Edit::Size{70}});
  bounds = {Message::BoundsText{0, "12.5", 'x'}, Message::BoundsText{0, "12.57", 'x'}, Message::BoundsText{0, "40", 'y'},
            Message::BoundsText{0, "300", 'w'}};
  other_layer_bounds = {Message::BoundsText{0, "12.5", 'x'}, Message::BoundsText{1, "3", 'x'},
                        Message::BoundsText{0, "4", 'x'}};
  bad_bounds = {Message::BoundsText{0, "abc", 'x'}, Message::BoundsText{0, "inf", 'x'}};
  hex = {Message::ColorHex{"#f", ColorTarget::Main}, Message::ColorHex{"#ff0000", ColorTarget::Main},
         Message::ColorHex{"#ff00", ColorTarget::Main}, Message::ColorHex{"#ff00ff", ColorTarget::Main},
         Message::EditLayer{Edit::Color{{1, 2, 3, 255}, ColorTarget::Main}}};
  const std::vector<Case> cases = {
      {"one slider run", slider, 1},
      {"another slider in between starts a new step", two_sliders, 3},
      {"typed bounds over x and y of one layer", bounds, 1},
      {"another layer's bounds start a new step", other_layer_bounds, 3},
      {"text that is no number takes no step", bad_bounds, 0},
      {"a hex run, then the picker on the same colour", hex, 1},
      {"discrete edits each", {Message::EditLayer{Edit::Bold{false}}, Message::EditLayer{Edit::Bold{true}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = with_one_text();
    app.tmpl.layers.push_back(text("other", "x"));
    const media::Template before = app.tmpl;
    for (const Message& m : c.steps) update(app, m);
    EXPECT_EQ(undo_steps(app), c.undo_steps);
    EXPECT_EQ(app.tmpl, before);
  }
}

TEST_F(UndoTest, SelectingEndsARun) {
  App app = with_one_text();
  update(app, Message::EditLayer{Edit::Size{20}});
  update(app, Message::Select{0});
  update(app, Message::EditLayer{Edit::Size{30}});
  EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(UndoTest, ADragIsOneStepAndTheReleaseMovesNothing) {
  App app = with_one_text();
  const media::Box2 start = app.tmpl.layers[0].bounds;
  for (int i = 1; i <= 20; ++i) update(app, Message::Dragged{0, {float(100 + i), 100, 800, 200}, false});
  update(app, Message::Dragged{0, {999, 999, 5, 5}, true});
  EXPECT_EQ(app.tmpl.layers[0].bounds, (media::Box2{120, 100, 800, 200}));
  EXPECT_FALSE(app.dragging);
  EXPECT_EQ(app.undo.size(), 1u);
  undo::undo_last(app);
  EXPECT_EQ(app.tmpl.layers[0].bounds, start);
}

TEST_F(UndoTest, ADragStopsMovingWhenItsTemplateChangesUnderIt) {
  App app = with_one_text();
  app.tmpl.layers.push_back(text("second", "y"));
  update(app, Message::Dragged{1, {5, 5, 10, 10}, false});
  update(app, Message::DeleteLayer{0});
  const media::Template after_delete = app.tmpl;
  update(app, Message::Dragged{1, {6, 6, 10, 10}, false});
  update(app, Message::Dragged{0, {7, 7, 10, 10}, false});
  EXPECT_EQ(app.tmpl, after_delete);
  update(app, Message::Dragged{0, {7, 7, 10, 10}, true});
  update(app, Message::Dragged{0, {8, 8, 10, 10}, false});  // a new drag moves again
  EXPECT_EQ(app.tmpl.layers[0].bounds, (media::Box2{8, 8, 10, 10}));
}

TEST_F(UndoTest, NonFiniteDraggedBoundsAreIgnored) {
  App app = with_one_text();
  const media::Box2 start = app.tmpl.layers[0].bounds;
  update(app, Message::Dragged{0, {std::nanf(""), 5, 10, 10}, false});
  update(app, Message::Dragged{0, {5, 5, std::numeric_limits<float>::infinity(), 10}, false});
  EXPECT_EQ(app.tmpl.layers[0].bounds, start);
  EXPECT_TRUE(app.undo.empty());
}

TEST_F(UndoTest, SetTemplateIsUndoableAndKeepsThePathAndCleanState) {
  App app = with_one_text();
  const media::Template shown = app.tmpl;
  app.dirty = true;
  media::Template opened = with_layers({text("headline", "News"), clock_face("clock")});
  undo::set_template(app, opened, std::filesystem::path("/tmp/opened.zvtitle"));
  EXPECT_EQ(app.tmpl, opened);
  EXPECT_FALSE(app.dirty);
  EXPECT_FALSE(app.selected);
  EXPECT_EQ(app.values.at("headline"), "News");
  EXPECT_TRUE(app.values.contains("clock"));
  EXPECT_FALSE(app.values.contains("name"));
  undo::undo_last(app);
  EXPECT_EQ(app.tmpl, shown);
  EXPECT_EQ(app.path, std::filesystem::path("/tmp/opened.zvtitle"));
  EXPECT_FALSE(app.dirty);
  EXPECT_TRUE(app.values.contains("name"));
}

}  // namespace
}  // namespace zelvan::titles::testing
