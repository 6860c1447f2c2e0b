// The point of the animation the preview shows.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "support.hpp"
#include "timeline/timeline.hpp"

namespace zelvan::titles::testing {
namespace {

using media::AnimKind;

class TimelineTest : public TitlesTest {};

TEST_F(TimelineTest, EntryTermsCountVisibleLayersWithNegativesAsZero) {
  auto hidden = text("", "x", anim(AnimKind::Fade, 9, 9));
  hidden.visible = false;
  struct Case {
    const char* name;
    std::vector<media::Layer> layers;
    float term;
  };
  const std::vector<Case> cases = {
      {"fade with delay", {text("", "x", anim(AnimKind::Fade, 0.5f, 0.2f))}, 0.7f},
      {"None counts its delay", {text("", "x", anim(AnimKind::None, 5, 2))}, 2},
      {"negatives count as 0", {text("", "x", anim(AnimKind::Fade, -1, -2))}, 0},
      {"the largest wins",
       {text("", "x", anim(AnimKind::Fade, 1)), text("", "x", anim(AnimKind::Scale, 2, 0.5f))},
       2.5f},
      {"hidden layers are ignored", {hidden}, 0},
      {"NaN counts as 0", {text("", "x", anim(AnimKind::Fade, std::nanf(""), 0.25f))}, 0.25f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(largest_entry_term(with_layers(c.layers)), c.term) << c.name;
}

// One App goes through all the steps, each building on the state the one before left, so their
// order matters.
TEST_F(TimelineTest, FollowsTheTakeThenThePreviewElseRests) {
  App app = make_app();
  app.tmpl = with_layers({text("", "x", anim(AnimKind::Fade, 0.5f, 0.2f), anim(AnimKind::Fade, 0.5f))});
  auto t = timeline(app);
  EXPECT_FALSE(t.in_elapsed);
  EXPECT_FALSE(t.out_elapsed);
  EXPECT_EQ(t.now_ms, clock->wall_ms);

  // The exit preview acts as if the entry had already played and been held: out_elapsed counts
  // from the message, while in_elapsed starts 1.7 s ahead.
  update(app, Message::PreviewOut{});
  clock->advance(300ms);
  t = timeline(app);
  EXPECT_NEAR(*t.in_elapsed, 2.0, 1e-6) << "1 s hold + 0.7 s entry + 0.3 s";
  EXPECT_NEAR(*t.out_elapsed, 0.3, 1e-6);

  // The entry preview replaces the exit one and counts from its own start, so the result is 0.2
  // and not 0.5.
  update(app, Message::PreviewIn{});
  clock->advance(200ms);
  t = timeline(app);
  EXPECT_NEAR(*t.in_elapsed, 0.2, 1e-6);
  EXPECT_FALSE(t.out_elapsed);

  // The preview alone would give 0 here and the take gives 5, which tells the two sources apart.
  app.preview_start = clock->now;
  app.taken_in = clock->now - 5s;  // the take wins over a preview still set
  t = timeline(app);
  EXPECT_NEAR(*t.in_elapsed, 5, 1e-6);
  EXPECT_FALSE(t.out_elapsed);

  // The entry time keeps running while the title leaves, so both values are set at once.
  app.taken_out = clock->now - 1s;
  t = timeline(app);
  EXPECT_NEAR(*t.in_elapsed, 5, 1e-6);
  EXPECT_NEAR(*t.out_elapsed, 1, 1e-6);

  app.taken_in = clock->now + 1s;  // an instant in the future counts as 0
  app.taken_out.reset();
  EXPECT_EQ(*timeline(app).in_elapsed, 0);
}

// Without layers the longest entry term is 0, which leaves 1 s hold + 0 + 0.25 s = 1.25.
TEST_F(TimelineTest, ExitPreviewWithoutVisibleLayersStartsAfterTheHold) {
  App app = make_app();
  app.tmpl = with_layers({});
  update(app, Message::PreviewOut{});
  clock->advance(250ms);
  EXPECT_NEAR(*timeline(app).in_elapsed, 1.25, 1e-9);
}

// 48 h are 172800 s. Neighbouring floats of that size are 1/64 s apart, so a float would lose the
// extra millisecond; the elapsed time has to be carried as a double.
TEST_F(TimelineTest, LongTakesKeepMillisecondSteps) {
  App app = make_app();
  update(app, Message::TakeToggle{});
  clock->advance(std::chrono::hours(48) + 1ms);
  EXPECT_NEAR(*timeline(app).in_elapsed, 172800.001, 1e-6);
}

}  // namespace
}  // namespace zelvan::titles::testing
