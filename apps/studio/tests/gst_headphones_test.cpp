// The headphone feed against the real pipeline text. Without a sound device the automatic sink
// falls back to one that discards the sound, so this runs on any machine.
#include "engine/headphones.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

TEST(HeadphonePipeline, FixedTextStartsTakesSoundAndStops) {
  EXPECT_EQ(headphone_pipeline_text(),
            "appsrc name=src is-live=true format=time do-timestamp=true "
            "caps=audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! "
            "queue leaky=downstream max-size-time=200000000 ! audioconvert ! audioresample ! "
            "autoaudiosink sync=false");
  auto started = start_headphones(headphone_pipeline_text());
  ASSERT_TRUE(started) << started.error().message();
  const std::vector<float> sound(3200, 0.25f);
  for (int i = 0; i < 5; ++i) push_sound(*started, sound);
  GstState state = GST_STATE_VOID_PENDING;
  gst_element_get_state(started->pipeline.get(), &state, nullptr, GST_SECOND);
  EXPECT_EQ(state, GST_STATE_PLAYING);
}

TEST(HeadphonePipeline, RefusesTextsThatAreNotAPlayingPipeline) {
  const auto bad = start_headphones("appsrc name=src ! nosuchelement");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message().find("nosuchelement"), std::string::npos) << bad.error().message();
  const auto single = start_headphones("appsrc name=src");
  ASSERT_FALSE(single);
  EXPECT_EQ(single.error().message(), "pipeline");
  const auto unnamed = start_headphones("audiotestsrc ! fakesink");
  ASSERT_FALSE(unnamed);
  EXPECT_EQ(unnamed.error().message(), "pipeline");
}

using AudioControls = EngineTest;

TEST_F(AudioControls, BusAndMasterFadersAndMutes) {
  engine.set_bus_volume(3, 0.5f);
  engine.toggle_bus_mute(3);
  engine.set_bus_volume(8, 0.1f);
  engine.toggle_bus_mute(8);
  engine.set_master_volume(0.7f);
  engine.toggle_master_mute();
  auto expected = EngineState{};
  expected.bus_volume[3] = 0.5f;
  expected.bus_mute[3] = true;
  const auto now = state();
  EXPECT_EQ(now.bus_volume, expected.bus_volume);
  EXPECT_EQ(now.bus_mute, expected.bus_mute);
  EXPECT_EQ(now.master_volume, 0.7f);
  EXPECT_TRUE(now.master_mute);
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
  EXPECT_FALSE(*engine.shared()->headphones.lock());

  const auto started = engine.set_headphones(true, MonitorSource::Master{}, 0.8f);
  ASSERT_TRUE(started) << started.error().message();
  GstElement* pipeline = (*engine.shared()->headphones.lock())->pipeline.get();
  ASSERT_NE(pipeline, nullptr);
  ASSERT_TRUE(engine.set_headphones(true, MonitorSource::Solo{7}, 0.3f));
  EXPECT_EQ((*engine.shared()->headphones.lock())->pipeline.get(), pipeline);
  EXPECT_EQ(state().headphones_source, MonitorSource(MonitorSource::Solo{7}));
  EXPECT_EQ(state().headphones_volume, 0.3f);

  ASSERT_TRUE(engine.set_headphones(false, MonitorSource::Master{}, 0.3f));
  EXPECT_FALSE(*engine.shared()->headphones.lock());
}

}  // namespace
}  // namespace zelvan::studio::testing
