// The refresh: pictures converted only when the mixer published new ones, output-window tiles,
// the toast's life, the failure banner and the bookkeeping of running outputs.
#include <gtest/gtest.h>

#include <cstring>

#include "app/ops/notify.hpp"
#include "app/ops/refresh.hpp"
#include "studio_fixture.hpp"
#include "zelvan/media/device_names.hpp"
#include "zelvan/media/testing/fake_devices.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

picture::SharedFrame numbered_frame(std::uint32_t w, std::uint32_t h) {
  picture::Frame f;
  f.width = w;
  f.height = h;
  f.data.resize(std::size_t{w} * h * 4);
  for (std::size_t i = 0; i < f.data.size(); i += 4) {
    const auto pixel = static_cast<std::uint32_t>(i / 4);
    std::memcpy(&f.data[i], &pixel, 4);
  }
  return std::make_shared<const picture::Frame>(std::move(f));
}

std::uint32_t pixel_at(const ui::Picture& p, std::uint32_t x, std::uint32_t y) {
  std::uint32_t v = 0;
  std::memcpy(&v, p.pixels + (std::size_t{y} * p.width + x) * 4, 4);
  return v;
}

TEST(TileGrid, SmallestGridWhoseTilesFit) {
  struct Case {
    std::uint64_t w, h, n;
  };
  for (const auto& c : {Case{1920, 1080, 2}, Case{1280, 720, 2}, Case{3840, 2160, 4}, Case{720, 576, 1},
                        Case{1001, 1001, 2}, Case{1, 1, 1}, Case{7680, 4320, 8}})
    EXPECT_EQ(tile_grid(c.w, c.h), c.n) << c.w << "x" << c.h;
  // (H div n)(W div n)4 must be below the bound, not equal to it.
  EXPECT_EQ(tile_grid(523264, 1), 2u);
  EXPECT_EQ(tile_grid(523263, 1), 1u);
}

TEST(TileGrid, TilesCoverTheFrameExactly) {
  const auto frame = numbered_frame(1001, 1001);
  const auto tiles = tiles_of(frame);
  ASSERT_EQ(tiles.size(), 4u);
  const std::uint32_t x0[] = {0, 500, 0, 500}, y0[] = {0, 0, 500, 500};
  const std::uint32_t widths[] = {500, 501, 500, 501}, heights[] = {500, 500, 501, 501};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& p = tiles[k].image.picture();
    EXPECT_EQ(p.width, widths[k]);
    EXPECT_EQ(p.height, heights[k]);
    EXPECT_EQ(tiles[k].rect, (std::array<float, 4>{x0[k] / 1001.0f, y0[k] / 1001.0f, widths[k] / 1001.0f,
                                                   heights[k] / 1001.0f}));
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{widths[k] - 1, heights[k] - 1}})
      EXPECT_EQ(pixel_at(p, x, y), (y0[k] + y) * 1001 + x0[k] + x) << k;
  }
  // One tile is the frame itself, shared.
  const auto small = numbered_frame(720, 576);
  const auto one = tiles_of(small);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].image.picture().pixels, small->data.data());
  EXPECT_EQ(one[0].rect, (std::array<float, 4>{0, 0, 1, 1}));
}

TEST_F(StudioTest, IdleRefreshKeepsEveryImageAndTile) {
  Studio& s = start();
  const ui::WindowId window{s.main_window->value + 1};
  s.windows[window] = OutWin{{}, 16.0f / 9.0f, OutWindow::Program, false};
  mix();
  refresh(s);
  ASSERT_TRUE(s.preview_image);
  ASSERT_TRUE(s.program_image);
  ASSERT_EQ(s.thumbnails.size(), 2u);
  ASSERT_FALSE(s.windows[window].tiles.empty());
  EXPECT_FLOAT_EQ(s.windows[window].aspect, 1280.0f / 720.0f);

  const auto preview = s.preview_image->id(), program = s.program_image->id();
  const auto thumbs = s.thumbnails;
  const auto tile = s.windows[window].tiles[0].image.id();
  const auto seq = s.monitor_seq;
  for (int i = 0; i < 3; ++i) refresh(s);
  EXPECT_EQ(s.monitor_seq, seq);
  EXPECT_EQ(s.preview_image->id(), preview);
  EXPECT_EQ(s.program_image->id(), program);
  EXPECT_EQ(s.thumbnails, thumbs);
  EXPECT_EQ(s.windows[window].tiles[0].image.id(), tile);

  mix();
  refresh(s);
  EXPECT_NE(s.monitor_seq, seq);
  EXPECT_NE(s.preview_image->id(), preview);
  EXPECT_NE(s.windows[window].tiles[0].image.id(), tile);
  // A thumbnail is remade only when its input's frame object is another one.
  for (const auto& [id, image] : s.thumbnails)
    EXPECT_EQ(image.id() == thumbs.at(id).id(), s.thumb_seq.at(id) == thumbs.at(id).picture().owner) << id;
}

TEST_F(StudioTest, RemovedInputLosesItsThumbnailWithTheNextPictures) {
  Studio& s = start();
  mix();
  refresh(s);
  const auto removed = s.inputs[1].id;
  ASSERT_TRUE(s.thumbnails.contains(removed));
  s.engine->remove_input(removed);
  refresh(s);
  EXPECT_TRUE(s.thumbnails.contains(removed));  // no new pictures yet
  mix();
  refresh(s);
  EXPECT_FALSE(s.thumbnails.contains(removed));
  EXPECT_FALSE(s.thumb_seq.contains(removed));
  EXPECT_TRUE(s.thumbnails.contains(s.inputs[0].id));
}

TEST_F(StudioTest, ToastGoesOnlyWhenOverSixSecondsOld) {
  Studio& s = start();
  notify(s, "hello");
  clock.advance(6s);
  refresh(s);
  EXPECT_EQ(s.toast, "hello");
  clock.advance(1ns);
  refresh(s);
  EXPECT_FALSE(s.toast);
}

TEST_F(StudioTest, FailedOutputRaisesTheBannerUntilDismissed) {
  Studio& s = start();
  const media::OutputConfig config{64, 36, 30, 1000, 0, media::Encoder::Cpu};
  const auto first = s.engine->start_output_with(config, media::OutputTarget::Ndi{"a"}, OutputSource::Program{});
  const auto second = s.engine->start_output_with(config, media::OutputTarget::Ndi{"b"}, OutputSource::Program{});
  ASSERT_TRUE(first && second);
  const auto probes = media->outputs();
  probes[0]->set_status(media::OutputStatus::failed({"output.err.other", "boom"}));
  refresh(s);
  EXPECT_EQ(s.error, "Output stopped: " + i18n::tf("output.err.other", {{"error", "boom"}}));
  EXPECT_EQ(s.error_output, *first);

  send(Message::DismissError{});
  refresh(s);
  EXPECT_FALSE(s.error);
  probes[1]->set_status(media::OutputStatus::failed({"output.err.other", "bust"}));
  refresh(s);
  EXPECT_EQ(s.error_output, *second);
  send(Message::DismissError{});
  for (int i = 0; i < 3; ++i) refresh(s);
  EXPECT_FALSE(s.error);
  EXPECT_EQ(s.dismissed, (std::vector<std::uint64_t>{*first, *second}));
}

TEST_F(StudioTest, FinishedOutputsLeaveTheBookkeeping) {
  Studio& s = start();
  const media::OutputConfig config{64, 36, 30, 1000, 0, media::Encoder::Cpu};
  std::vector<std::uint64_t> ids;
  for (const char* name : {"rec", "s1", "s2", "per-input", "lan"})
    ids.push_back(*s.engine->start_output_with(config, media::OutputTarget::Ndi{name}, OutputSource::Program{}));
  s.recording = ids[0];
  s.streams = {ids[1], ids[2]};
  s.dazeraredid = {ids[3]};
  s.extras[Extra::LiveLan] = ids[4];
  const auto probes = media->outputs();
  probes[1]->set_status(media::OutputStatus::Live);
  refresh(s);
  EXPECT_EQ(s.recording, ids[0]);
  EXPECT_EQ(s.streams, (std::vector<std::uint64_t>{ids[1], ids[2]}));

  probes[0]->set_status(media::OutputStatus::failed({"output.err.other", "x"}));
  probes[2]->set_status(media::OutputStatus::Stopping);
  probes[3]->set_status(media::OutputStatus::Stopped);
  probes[4]->set_status(media::OutputStatus::Stopped);
  refresh(s);
  EXPECT_FALSE(s.recording);
  EXPECT_EQ(s.streams, std::vector<std::uint64_t>{ids[1]});
  EXPECT_TRUE(s.dazeraredid.empty());
  EXPECT_TRUE(s.extras.empty());
}

// Before the monitor's first scan the list stays empty and is asked again: the add-input tests
// show that in a fresh copy of the program.
TEST_F(StudioTest, DeviceListFilledForCameraAndMicrophoneWhileEmpty) {
  media::testing::fake_devices();
  Studio& s = start();
  const auto listed_after_refresh = [&](Dialog::AddInput dialog) {
    s.dialog = std::move(dialog);
    refresh(s);
    return s.dialog->get_if<Dialog::AddInput>()->devices;
  };
  const auto cameras = listed_after_refresh({{}, "", {}, true, AddKind::Camera});
  EXPECT_EQ(cameras, media::devices::list("Video/Source"));
  EXPECT_FALSE(cameras.empty());
  // A list once found is kept as it is.
  EXPECT_EQ(listed_after_refresh({{"Cam A"}, "", {}, true, AddKind::Camera}), std::vector<std::string>{"Cam A"});
  EXPECT_EQ(listed_after_refresh({{}, "", {}, true, AddKind::Microphone}), media::devices::list("Audio/Source"));
  EXPECT_TRUE(listed_after_refresh({{}, "", {}, true, AddKind::Stream}).empty());
  EXPECT_TRUE(s.dialog->get_if<Dialog::AddInput>()->devices_ready);
}

TEST_F(StudioTest, MixerStateCopiedForTheViews) {
  Studio& s = start();
  s.engine->toggle_overlay(2, s.inputs[1].id);
  s.engine->toggle_ftb();
  s.engine->set_bus_volume(3, 0.5f);
  refresh(s);
  EXPECT_EQ(s.engine_state.overlays[2].input, s.inputs[1].id);
  EXPECT_TRUE(s.engine_state.overlays[2].on);
  EXPECT_TRUE(s.engine_state.ftb);
  EXPECT_EQ(s.engine_state.bus_volume[3], 0.5f);
  s.engine->transition(TransitionKind::Fade, 1s);
  mix();
  refresh(s);
  ASSERT_TRUE(s.engine_state.transition);
  EXPECT_GT(s.engine_state.transition->progress, 0.0f);
  EXPECT_LE(s.engine_state.transition->progress, 1.0f);
}

}  // namespace
}  // namespace zelvan::studio::testing
