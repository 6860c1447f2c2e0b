// Screen and system sound capture against servers started by the test.
#include <gtest/gtest.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/testing/sound.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

TEST(ScreenInput, CapturesTheDisplayAtTheStudioSize) {
  init_gstreamer();
  x_display();
  auto input = InputRuntime::start(SourceKind::Screen{}, 320, 180);
  // The picture is polled for, as start need not wait for one; if none comes, the failure prints
  // the input's own error.
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 320u);
  EXPECT_EQ(input->frame()->height, 180u);
  EXPECT_FALSE(input->has_audio);
  EXPECT_FALSE(input->error());
  input->stop();
}

TEST(SystemAudioInput, CapturesWhatTheComputerPlays) {
  init_gstreamer();
  pulse_server();
  // Something playing into the default output (the null sink).
  auto parsed = gst::parse_pipeline("audiotestsrc is-live=true wave=sine freq=440 volume=0.5 ! pulsesink");
  ASSERT_TRUE(parsed) << parsed.error().message();
  // Has to stay alive through both waits below, since the tone plays only as long as this pipeline
  // does.
  const gst::Pipeline player(std::move(parsed).value());
  ASSERT_NE(gst_element_set_state(player.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  auto input = InputRuntime::start(SourceKind::SystemAudio{}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->has_audio.load(); })) << input->error().value_or("");
  // The tone arrives, not only silence.
  float loudest = 0.0f;
  // The output's monitor also delivers silence, so has_audio alone does not prove that the tone
  // got through. The loudest peak is kept across polls, and 0.2 leaves room below the tone's
  // amplitude of 0.5.
  ASSERT_TRUE(wait_until([&] {
    const auto peaks = testing::recent_peaks(*input, 2400);
    loudest = std::max({loudest, peaks.first, peaks.second});
    return loudest > 0.2f;
  })) << "loudest " << loudest;
  EXPECT_FALSE(input->frame());
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
