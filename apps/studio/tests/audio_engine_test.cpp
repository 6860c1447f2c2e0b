// Sound through the whole tick (inputs' faders, the master meter and the headphone feed) and
// the sound controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using EngineSound = EngineTest;

TEST_F(EngineSound, TbarSharesTheSoundOfProgramAndPreviewAndHeadphonesHearTheMaster) {
  const auto a = add(camera("a"), "a");
  const auto b = add(camera("b"), "b");
  engine.set_preview(a);
  // The cut puts a on program, which frees preview for b.
  engine.transition(TransitionKind::Cut, std::chrono::nanoseconds(0));
  engine.set_preview(b);
  // A quarter of the way across, a keeps 0.75 of its sound and b gets 0.25. The 0.25 tone then
  // meters 0.1875 and 0.0625, and the master adds them back to 0.25.
  engine.set_tbar(0.25f);
  const auto started = engine.set_headphones(true, MonitorSource::Master{}, 1.0f);
  // The error is read only if the assertion fails, which is the only case in which there is one.
  ASSERT_TRUE(started) << started.error().message();
  for (int i = 0; i < 3; ++i) {
    // Both sources need a tick's worth of frames before each tick; otherwise the last one, which
    // the meters show, would be short of sound.
    source(a)->feed_tone(1600);
    source(b)->feed_tone(1600);
    tick();
  }
  const auto inputs = engine.inputs();
  EXPECT_FLOAT_EQ(inputs[0].level.first, 0.25f * 0.75f);
  EXPECT_FLOAT_EQ(inputs[1].level.first, 0.25f * 0.25f);
  EXPECT_FLOAT_EQ(state().master_level.first, 0.25f);
  // The cameras reach the master but not bus 1, which they are not routed to here.
  EXPECT_FLOAT_EQ(state().bus_levels[1].first, 0.0f);
  ASSERT_EQ(media->headphones().size(), 1u);
  const auto heard = media->headphones()[0]->last();
  // The maximum below is dereferenced, so there must be at least one sample.
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(*std::ranges::max_element(heard), 0.25f);
  ASSERT_TRUE(engine.set_headphones(false, MonitorSource::Master{}, 1.0f));
  tick();  // the mixer carries on without headphones
  EXPECT_FLOAT_EQ(state().master_level.first, 0.0f);  // nothing queued any more
}

using AudioControls = EngineTest;

TEST_F(AudioControls, BusAndMasterFadersAndMutes) {
  engine.set_bus_volume(3, 0.5f);
  engine.toggle_bus_mute(3);
  // Bus 8 is out of range: both calls must leave every bus as it was, which the comparison of the
  // whole arrays checks.
  engine.set_bus_volume(8, 0.1f);
  engine.toggle_bus_mute(8);
  engine.set_master_volume(0.7f);
  engine.toggle_master_mute();
  auto expected = MixerState{};
  expected.bus_volume[3] = 0.5f;
  expected.bus_mute[3] = true;
  const auto now = state();
  EXPECT_EQ(now.bus_volume, expected.bus_volume);
  EXPECT_EQ(now.bus_mute, expected.bus_mute);
  EXPECT_EQ(now.master_volume, 0.7f);
  EXPECT_TRUE(now.master_mute);
  // A second toggle undoes the first.
  engine.toggle_master_mute();
  engine.toggle_bus_mute(3);
  EXPECT_FALSE(state().master_mute);
  EXPECT_FALSE(state().bus_mute[3]);
}

TEST_F(AudioControls, HeadphonesStartOnceChangeSourceAndStop) {
  // Off while already off: only source and volume change.
  ASSERT_TRUE(engine.set_headphones(false, MonitorSource::Bus{2}, 0.5f));
  EXPECT_EQ(state().headphones_source, MonitorSource(MonitorSource::Bus{2}));
  EXPECT_EQ(state().headphones_volume, 0.5f);
  EXPECT_FALSE(state().headphones_on);
  EXPECT_TRUE(media->headphones().empty());

  const auto started = engine.set_headphones(true, MonitorSource::Master{}, 0.8f);
  ASSERT_TRUE(started) << started.error().message();
  // With the feed already running, this call changes only the source and the volume.
  ASSERT_TRUE(engine.set_headphones(true, MonitorSource::Solo{7}, 0.3f));
  ASSERT_EQ(media->headphones().size(), 1u);  // the running feed is kept
  EXPECT_TRUE(state().headphones_on);
  EXPECT_EQ(state().headphones_source, MonitorSource(MonitorSource::Solo{7}));
  EXPECT_EQ(state().headphones_volume, 0.3f);

  ASSERT_TRUE(engine.set_headphones(false, MonitorSource::Master{}, 0.3f));
  // The fake media still lists the feed after it is stopped, which lets the test see that it was
  // released.
  EXPECT_TRUE(media->headphones()[0]->released);
  EXPECT_FALSE(state().headphones_on);
}

TEST_F(AudioControls, HeadphonesThatCannotStartStayOffUntilTheNextCall) {
  // Only the next start fails, so the second call further down can succeed.
  media->fail_next_headphones("no sound device");
  const auto failed = engine.set_headphones(true, MonitorSource::Bus{1}, 0.6f);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "no sound device");
  EXPECT_FALSE(state().headphones_on);
  EXPECT_EQ(state().headphones_source, MonitorSource(MonitorSource::Bus{1}));  // stored all the same
  // Sound must still run through a tick when the headphones failed to start.
  tick();

  ASSERT_TRUE(engine.set_headphones(true, MonitorSource::Bus{1}, 0.6f));
  EXPECT_TRUE(state().headphones_on);
  tick();
  // One push, from the tick just before: the earlier tick had no feed to push to.
  EXPECT_EQ(media->headphones().back()->pushes, 1);
}

}  // namespace
}  // namespace zelvan::studio::testing
