// The engine on the real GStreamer runtimes: what reaches it through the media adapters.
#include "engine/gst_media.hpp"

#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "zelvan/studio/engine.hpp"
#include "engine_fixture.hpp"
#include "zelvan/testing/process_use.hpp"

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

TEST_F(GstMedia, ColorInputHoldsItsColourShowsItAndHasNothingToPlay) {
  const auto id = engine.add_input(config_of(color({10, 20, 30, 128})));
  EXPECT_EQ(engine.runtime(id)->solid_color(), picture::PackedColor{0x801e140au});
  EXPECT_FALSE(engine.runtime(id)->frame());
  engine.transition(TransitionKind::Cut, 0ns);
  Mixer mixer{shared_of(engine)};
  mixer.tick();
  EXPECT_EQ(*engine.program_frame(), picture::Frame::solid(64, 36, 0x801e140au).value());

  const auto info = engine.inputs().at(0);
  EXPECT_FALSE(info.playing);
  EXPECT_FALSE(info.position);
  EXPECT_FALSE(info.item);
  EXPECT_FALSE(info.error);
  EXPECT_FALSE(info.has_audio);
}

// A show of 1,000 colour inputs took a full picture for each input, 3.7 GB at 1280 × 720: a
// colour input now holds its colour, and the engine paints full pictures only for the colours
// on show, and a thumbnail per colour.
TEST(GstMediaMemory, ManyColourInputsTakeFullPicturesOnlyForTheColoursOnShow) {
  gst_init(nullptr, nullptr);
  Engine engine{VideoSettings{1280, 720, 30}, EngineServices{gstreamer_media(), {}, false}};
  engine.set_multiview(true);
  Mixer mixer{shared_of(engine)};
  constexpr std::size_t picture = 1280 * 720 * 4, thumbnail = 224 * 126 * 4;
  constexpr int count = 1000;
  const auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) mixer.tick();
  };
  ticks(8);  // the mixer's own pictures are made
  const std::size_t before = zelvan::testing::heap_bytes_in_use();
  const auto colour = [](int i) { return color({std::uint8_t(i), std::uint8_t(i >> 8), 90, 255}); };
  for (int i = 0; i < count; ++i) engine.add_input(config_of(colour(i)));
  EXPECT_LT(zelvan::testing::heap_bytes_in_use() - before, picture) << "opened";
  const auto again = engine.add_input(config_of(colour(1)));
  engine.transition(TransitionKind::Cut, 0ns);  // the first on program and preview
  ticks(8);
  ASSERT_EQ(engine.monitors().thumbs.size(), std::size_t{count + 1});
  // The program, preview and monitor pictures the mixer keeps from its last ticks, one
  // colour's picture, and a thumbnail per colour.
  EXPECT_LT(zelvan::testing::heap_bytes_in_use() - before, 12 * picture + count * thumbnail) << "shown";

  const auto thumbs = engine.monitors().thumbs;
  EXPECT_EQ(thumbs.at(2), thumbs.at(again));
  EXPECT_NE(thumbs.at(2), thumbs.at(3));
  EXPECT_EQ(*thumbs.at(3), picture::Frame::solid(224, 126, 0xff5a0002u).value());
  EXPECT_EQ(*engine.program_frame(), picture::Frame::solid(1280, 720, 0xff5a0000u).value());
}

TEST_F(GstMedia, TestPatternDeliversPicturesAndSoundToTheMixer) {
  const auto id = engine.add_input(config_of(media::SourceKind::TestPattern{}));
  const auto runtime = engine.runtime(id);
  ASSERT_TRUE(within_30s([&] { return runtime->frame() && runtime->has_audio(); }));
  EXPECT_EQ(runtime->frame()->width, 64u);
  EXPECT_EQ(runtime->frame()->height, 36u);

  // The sound of the last period the source has delivered.
  std::vector<float> tick(3200, 0.0f);
  runtime->mix_audio_until(std::chrono::steady_clock::now(), tick, 1.0f);
  float left = 0.0f, right = 0.0f;
  for (std::size_t i = 0; i < tick.size(); i += 2) {
    left = std::max(left, std::abs(tick[i]));
    right = std::max(right, std::abs(tick[i + 1]));
  }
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

// Inputs whose file is a FIFO that no writer has opened: the engine hands them out at once and
// the mixer ticks on meanwhile. A picture is refused by the bounded reader without waiting, a
// clip before its pipeline opens the file.
TEST_F(GstMedia, InputsOnAFifoHoldUpNeitherTheCallerNorTheMixer) {
  std::string folder = (std::filesystem::temp_directory_path() / "zelvan-gst-fifo-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const auto fifo = std::filesystem::path(folder) / "never-written";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* what;
    media::SourceKind kind;
    bool swapped_in;    // by update_input, replacing a colour
    bool reader_waits;  // the source opens the FIFO and waits there for a writer
    std::string error;  // part of the input's error text
  } cases[] = {
      {"picture added", media::SourceKind::Image{fifo}, false, false, fifo.string() + ": not a regular file"},
      {"picture swapped in", media::SourceKind::Image{fifo}, true, false, "not a regular file"},
      // Refused before anything opens it: an open would wait for a writer for ever.
      {"clip added", file(fifo), false, false, fifo.string() + ": not a file that can be played"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine live{VideoSettings{64, 36, 30}, EngineServices{gstreamer_media(), {}, true}};
    const auto ticks = [&] { return live.monitors().tick; };
    const auto id = live.add_input(config_of(c.swapped_in ? color() : c.kind));
    if (c.swapped_in) live.update_input(id, config_of(c.kind));
    // Back from the call: the mixer goes on ticking.
    const auto returned_at = ticks();
    ASSERT_TRUE(within_30s([&] { return ticks() > returned_at + 2; }));
    // Lets a reader that waits in its open go on to an empty stream; nothing when none waits.
    const auto end_a_waiting_open = [&] {
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      return writer >= 0;
    };
    if (c.reader_waits) {
      ASSERT_TRUE(within_30s(end_a_waiting_open));
    }
    // GStreamer's file source opens the file more than once while it starts.
    ASSERT_TRUE(within_30s([&] {
      end_a_waiting_open();
      return live.inputs().at(0).error.has_value();
    }));
    EXPECT_NE(live.inputs().at(0).error->find(c.error), std::string::npos) << *live.inputs().at(0).error;
    live.remove_input(id);
  }
  std::filesystem::remove_all(folder);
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
