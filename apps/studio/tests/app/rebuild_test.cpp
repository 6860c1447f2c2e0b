// The engine rebuilt for a new format or a show: inputs added again, stingers loaded again,
// and everything that named the old engine's ids reset.
#include <gtest/gtest.h>

#include "app/ops/notify.hpp"
#include "app/ops/rebuild.hpp"
#include "app/ops/refresh.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

class RebuildTest : public StudioTest {
 protected:
  // The tests step the new engine's mixer themselves.
  void rebuild(VideoSettings video, std::vector<InputConfig> inputs) {
    mixer.reset();
    studio::rebuild(*studio, video, std::move(inputs));
    mixer.emplace(shared_of(*studio->engine));
  }
};

TEST_F(RebuildTest, EmptyInputListLeavesNoInputsAndResetsTheOldEnginesIds) {
  Studio& s = start();
  s.recording = 4;
  s.streams = {5};
  s.dazeraredid = {6};
  s.extras[Extra::Ndi] = 7;
  s.dismissed = {1};
  s.error = "Output stopped: x";
  s.error_output = 2;
  notify(s, "kept");
  rebuild({640, 360, 25}, {});
  EXPECT_TRUE(s.inputs.empty());
  EXPECT_FALSE(s.engine_state.program);
  EXPECT_FALSE(s.engine_state.preview);
  EXPECT_TRUE(s.thumbnails.empty());
  EXPECT_FALSE(s.recording);
  EXPECT_TRUE(s.streams.empty());
  EXPECT_TRUE(s.dazeraredid.empty());
  EXPECT_TRUE(s.extras.empty());
  // The new engine counts from 1 again: an old dismissal would hide a new failure.
  EXPECT_TRUE(s.dismissed.empty());
  EXPECT_FALSE(s.error);
  EXPECT_FALSE(s.error_output);
  EXPECT_EQ(s.toast, "kept");
}

TEST_F(RebuildTest, InputsComeBackUnderNewIdsAndPicturesAreMadeAgain) {
  Studio& s = start();
  mix();
  refresh(s);
  ASSERT_TRUE(s.preview_image);
  const auto old_preview = s.preview_image->id();
  const auto old_seq = s.monitor_seq;
  auto configs = s.engine->input_configs();
  rebuild({1280, 720, 30}, configs);
  EXPECT_EQ(s.engine->input_configs(), configs);
  EXPECT_EQ(s.inputs.size(), 2u);
  // The new mixer may publish the same sequence number as the old one did.
  mix();
  ASSERT_EQ(s.engine->monitors().tick, old_seq);
  refresh(s);
  ASSERT_TRUE(s.preview_image);
  EXPECT_NE(s.preview_image->id(), old_preview);
  EXPECT_EQ(s.thumbnails.size(), 2u);
}

TEST_F(RebuildTest, StingersAreLoadedAgainAndMultiviewFollowsTheOpenWindows) {
  Studio& s = start();
  s.settings.stingers[1] = StingerConfig{root() / "wipe.webm", 0.5f};
  s.settings.stingers[2].reset();
  s.windows[ui::WindowId{s.main_window->value + 1}] = OutWin{{}, 16.0f / 9.0f, OutWindow::MultiView, false};
  rebuild({1280, 720, 30}, {});
  const MixerState state = s.engine->mixer_state();
  EXPECT_EQ(state.stingers[1], s.settings.stingers[1]);
  EXPECT_FALSE(state.stingers[2]);
  EXPECT_TRUE(state.multiview);
}

}  // namespace
}  // namespace zelvan::studio::testing
