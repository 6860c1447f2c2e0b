// The headphone feed against the real pipeline text. Without a sound device the automatic sink
// falls back to one that discards the sound, so this runs on any machine.
#include "engine/gst_headphones.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zelvan::studio {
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
  for (int i = 0; i < 5; ++i) (*started)->push(sound);
  GstState state = GST_STATE_VOID_PENDING;
  gst_element_get_state((*started)->pipeline().get(), &state, nullptr, GST_SECOND);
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

}  // namespace
}  // namespace zelvan::studio
