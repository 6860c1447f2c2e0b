#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/testing/sound.hpp"
#include "zelvan/media/title.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

TEST(InputRuntime, ColorHoldsItsColourInsteadOfAPictureWithNothingToPlay) {
  init_gstreamer();
  auto input = InputRuntime::start(SourceKind::Color{{255, 0, 0, 128}}, 64, 36);
  EXPECT_EQ(input->solid_color(), picture::PackedColor{0x800000ff});
  EXPECT_FALSE(input->frame());
  // Controls of an input without a pipeline do nothing.
  input->play();
  input->pause();
  input->seek_fraction(0.5f);
  input->restart();
  input->step(1);
  EXPECT_FALSE(input->position());
  EXPECT_FALSE(input->error());
  EXPECT_FALSE(input->looping);
  EXPECT_FALSE(input->reconnect);

  // A picture and a colour replace each other.
  input->set_frame(picture::Frame::solid(64, 36, 0xff00ff00u).value());
  EXPECT_FALSE(input->solid_color());
  EXPECT_TRUE(input->frame());
  input->set_solid_color(0xff0000ffu);
  EXPECT_EQ(input->solid_color(), picture::PackedColor{0xff0000ffu});
  EXPECT_FALSE(input->frame());

  // Whoever shows the colour paints it at the input's size, so that size must be possible.
  const auto huge = InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 70000, 70000);
  EXPECT_EQ(huge->error(), "picture of 70000 × 70000 pixels is too large");
}

// A show of many colour inputs took a full picture for each, 3.7 MB at 1280 × 720: a colour
// input now holds its colour only, whatever its colour.
TEST(InputRuntime, ColourInputsOfManyColoursHoldNoPictures) {
  init_gstreamer();
  constexpr std::size_t picture = 1280 * 720 * 4;
  const std::size_t before = zelvan::testing::heap_bytes_in_use();
  std::vector<std::shared_ptr<InputRuntime>> inputs;
  for (int i = 0; i < 1000; ++i)
    inputs.push_back(InputRuntime::start(SourceKind::Color{{std::uint8_t(i), std::uint8_t(i >> 8), 30, 255}}, 1280, 720));
  EXPECT_LT(zelvan::testing::heap_bytes_in_use() - before, picture);
  EXPECT_EQ(inputs[999]->solid_color(), picture::PackedColor{0xff1e03e7u});
}

TEST(InputRuntime, TestPatternDeliversPicturesAndToneUntilStopped) {
  init_gstreamer();
  auto input = InputRuntime::start(SourceKind::TestPattern{}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() && input->has_audio; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 160u);
  EXPECT_EQ(input->frame()->height, 90u);
  // The top-left bar of the SMPTE pattern is light grey.
  EXPECT_EQ(pixel(*input->frame(), 5, 5)[3], 255);

  // A 1000 Hz tone at volume 0.15 in both channels.
  ASSERT_TRUE(wait_until([&] { return input->with_audio([](SoundTimeline& q) { return q.size() >= 4800; }); }));
  const auto peaks = testing::recent_peaks(*input, 2400);
  EXPECT_NEAR(peaks.first, 0.15f, 0.01f);
  EXPECT_NEAR(peaks.second, 0.15f, 0.01f);
  EXPECT_FALSE(input->error());

  input->stop();
  EXPECT_TRUE(input->stopped());
  EXPECT_FALSE(input->position());
  // Nothing arrives after the stop.
  const picture::SharedFrame last = input->frame();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(input->frame(), last);
}

// Runs a job on the input's builder thread and returns once it has run.
template <typename Job>
void on_builder(InputRuntime& input, Job job) {
  auto ran = std::make_shared<std::promise<void>>();
  auto done = ran->get_future();
  input.queue_job([job, ran](InputRuntime& self) {
    job(self);
    ran->set_value();
  });
  ASSERT_EQ(done.wait_for(long_wait), std::future_status::ready);
}

TEST(InputBuilder, JobsFollowTheBuildInTheOrderQueued) {
  init_gstreamer();
  const auto path = scratch_dir() / "builder.png";
  encode_png(path, 32, 18);
  auto input = InputRuntime::start(SourceKind::Image{path}, 64, 36);
  std::vector<std::string> seen;  // written by the builder thread only, read after it is done
  input->queue_job([&](InputRuntime& self) { seen.push_back(self.frame() ? "built" : "not built"); });
  on_builder(*input, [&](InputRuntime&) { seen.push_back("second"); });
  EXPECT_EQ(seen, (std::vector<std::string>{"built", "second"}));
}

TEST(InputBuilder, ATitleChangedWhileItBuildsShowsTheChange) {
  init_gstreamer();
  TitleSpec first;
  TitleSpec second;
  second.accent_rgb = {250, 10, 10};
  second.bar_rgba = {200, 200, 0, 255};
  auto input = InputRuntime::start(SourceKind::Title(first), 160, 90);
  input->queue_job([second](InputRuntime& self) { self.set_title(second); });  // as the studio changes titles
  on_builder(*input, [](InputRuntime&) {});
  ASSERT_TRUE(input->frame());
  EXPECT_EQ(*input->frame(), title::render(second, 160, 90));
  EXPECT_NE(*input->frame(), title::render(first, 160, 90));
}

TEST(InputBuilder, JobsNotBegunWhenTheInputStopsAreDropped) {
  init_gstreamer();
  auto input = InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 8, 8);
  std::promise<void> entered;
  std::promise<void> release;
  std::atomic<bool> later_ran{false};
  input->queue_job([&, go = release.get_future().share()](InputRuntime&) {
    entered.set_value();
    go.wait();
  });
  input->queue_job([&](InputRuntime&) { later_ran = true; });
  entered.get_future().wait();
  input->stop();
  const std::weak_ptr<InputRuntime> weak = input;
  input.reset();
  release.set_value();
  // The builder thread drops the rest and ends, releasing the last reference.
  ASSERT_TRUE(wait_until([&] { return weak.expired(); }));
  EXPECT_FALSE(later_ran);
}

TEST(InputRuntime, AStoppedInputTakesNoNewPipeline) {
  init_gstreamer();
  auto input = InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 64, 36);
  auto parsed = gst::parse_pipeline("videotestsrc ! fakesink");
  ASSERT_TRUE(parsed);
  gst::Pipeline pipeline(std::move(parsed).value());
  const gst::Element held = gst::Element::ref(pipeline.get());
  GstElement* element = held.get();
  ASSERT_NE(gst_element_set_state(element, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);

  // A builder that finishes after the engine stopped the input must not leave it running.
  input->stop();
  input->store_pipeline(std::move(pipeline));
  GstState state = GST_STATE_VOID_PENDING;
  gst_element_get_state(element, &state, nullptr, 0);
  EXPECT_EQ(state, GST_STATE_NULL);
  EXPECT_FALSE(input->position());
}

TEST(InputRuntime, StepGoesToTheInstalledSender) {
  auto input = InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 8, 8);
  std::vector<std::int32_t> sent;
  input->set_step_sender([&](std::int32_t step) { sent.push_back(step); });
  input->step(1);
  input->step(-1);
  input->set_step_sender(std::nullopt);
  input->step(1);
  EXPECT_EQ(sent, (std::vector<std::int32_t>{1, -1}));
}

}  // namespace
}  // namespace zelvan::media
