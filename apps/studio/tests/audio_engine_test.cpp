// Sound through the whole tick: inputs' faders, the master meter and the headphone feed.
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using EngineSound = EngineTest;

TEST_F(EngineSound, TbarSharesTheSoundOfProgramAndPreviewAndHeadphonesHearTheMaster) {
  const auto a = add(camera("a"), "a");
  const auto b = add(camera("b"), "b");
  engine.set_preview(a);
  engine.transition(TransitionKind::Cut, std::chrono::nanoseconds(0));
  engine.set_preview(b);
  engine.set_tbar(0.25f);
  const auto started = engine.set_headphones(true, MonitorSource::Master{}, 1.0f);
  ASSERT_TRUE(started) << started.error().message();
  for (int i = 0; i < 3; ++i) {
    source(a)->feed_tone(1600);
    source(b)->feed_tone(1600);
    tick();
  }
  const auto inputs = engine.inputs();
  EXPECT_FLOAT_EQ(inputs[0].level.first, 0.25f * 0.75f);
  EXPECT_FLOAT_EQ(inputs[1].level.first, 0.25f * 0.25f);
  EXPECT_FLOAT_EQ(state().master_level.first, 0.25f);
  EXPECT_FLOAT_EQ(state().bus_levels[1].first, 0.0f);
  ASSERT_TRUE(engine.set_headphones(false, MonitorSource::Master{}, 1.0f));
  tick();  // the mixer carries on without headphones
  EXPECT_FLOAT_EQ(state().master_level.first, 0.0f);  // nothing queued any more
}

}  // namespace
}  // namespace zelvan::studio::testing
