// The engine on the real GStreamer runtimes: what reaches it through the media adapters.
#include "engine/gst_media.hpp"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <thread>

#include "zelvan/studio/engine.hpp"
#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

class GstMedia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }

  template <typename Done>
  static bool within_30s(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  Engine engine{VideoSettings{64, 36, 30}, EngineServices{gstreamer_media(), {}, false}};
};

TEST_F(GstMedia, ColorInputShowsItsPictureAndHasNothingToPlay) {
  const auto id = engine.add_input(config_of(color({10, 20, 30, 255})));
  const auto frame = engine.runtime(id)->frame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(*frame, media::Frame::solid(64, 36, 0xff1e140au).value());

  const auto info = engine.inputs().at(0);
  EXPECT_FALSE(info.playing);
  EXPECT_FALSE(info.position);
  EXPECT_FALSE(info.item);
  EXPECT_FALSE(info.error);
  EXPECT_FALSE(info.has_audio);
}

TEST_F(GstMedia, TestPatternDeliversPicturesAndSoundToTheMixer) {
  const auto id = engine.add_input(config_of(media::SourceKind::TestPattern{}));
  const auto runtime = engine.runtime(id);
  ASSERT_TRUE(within_30s([&] { return runtime->frame() && runtime->has_audio(); }));
  EXPECT_EQ(runtime->frame()->width, 64u);
  EXPECT_EQ(runtime->frame()->height, 36u);

  std::vector<float> tick(3200, 0.0f);
  const auto [left, right] = runtime->mix_audio_into(tick, 1.0f);
  EXPECT_GT(left, 0.0f);
  EXPECT_GT(right, 0.0f);
  EXPECT_FALSE(runtime->take_end_notice());
  EXPECT_TRUE(engine.inputs().at(0).has_audio);
  EXPECT_TRUE(within_30s([&] { return engine.inputs().at(0).playing; }));
}

TEST_F(GstMedia, MissingFileShowsTheReason) {
  engine.add_input(config_of(file("/nonexistent/clip.mp4")));
  ASSERT_TRUE(within_30s([&] { return engine.inputs().at(0).error.has_value(); }));
  EXPECT_FALSE(engine.inputs().at(0).error->empty());
}

TEST_F(GstMedia, OutputStartFailureReachesTheCaller) {
  const auto started = engine.start_output_with(
      media::OutputConfig{64, 36, 30, 1000, 0, media::Encoder::Cpu},
      media::OutputTarget::Stream{"ftp://127.0.0.1/live", "secret"}, OutputSource::Program{});
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().to_string().find("URL must start with rtmp://, rtmps:// or srt://"), std::string::npos);
  EXPECT_TRUE(engine.outputs().empty());
  EXPECT_EQ(engine.add_input(config_of(color())), 1u);
}

}  // namespace
}  // namespace zelvan::studio::testing
