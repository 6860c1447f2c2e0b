// Recordings and HLS written by real pipelines and read back with GStreamer's discoverer.
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "output_support.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

class Recording : public GstTempEnv {};

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(Recording, Mp4AndMkvHoldTheFedSecondsOfH264AndAac) {
  for (const Container container : {Container::Mp4, Container::Mkv}) {
    SCOPED_TRACE(std::string(name(container)));
    const auto path = root() / (container == Container::Mp4 ? "take.mp4" : "take.mkv");
    const auto config = small_config();
    auto output = Output::start_with(OutputTarget::Record{path, container}, config);
    ASSERT_TRUE(output) << output.error().to_string();
    EXPECT_TRUE(output->status().active());

    feed(*output, config, 2000ms);
    EXPECT_EQ(wait_live(*output), OutputStatus(OutputStatus::Live));
    output->stop();
    EXPECT_EQ(output->status(), OutputStatus(OutputStatus::Stopping));
    EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));

    const MediaInfo info = discover(path);
    ASSERT_EQ(info.error, "");
    EXPECT_NEAR(info.seconds, 2.0, 0.25);
    EXPECT_EQ(info.video, "video/x-h264");
    EXPECT_NE(info.audio.find("audio/mpeg"), std::string::npos) << info.audio;
    EXPECT_NE(info.audio.find("mpegversion=(int)4"), std::string::npos) << info.audio;
  }
}

TEST_F(Recording, PathWithQuoteAndBackslashReachesTheFileSink) {
  const auto path = root() / "a \"quoted\" \\ name.mkv";
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Record{path, Container::Mkv}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 500ms);
  output->stop();
  EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST_F(Recording, HlsWritesSegmentsAndAFinishedPlaylist) {
  // Also with every fifth picture dropped before the encoder, as a loaded machine does: segments
  // are two seconds of pictures' time, not sixty pictures.
  for (const std::uint32_t leave_out_every : {0u, 5u}) {
    SCOPED_TRACE("every " + std::to_string(leave_out_every) + "th picture left out");
    const auto dir = root() / ("live" + std::to_string(leave_out_every)) / "lan";  // missing parents are created
    const auto config = small_config();
    auto output = Output::start_with(OutputTarget::Hls{dir}, config);
    ASSERT_TRUE(output) << output.error().to_string();
    feed(*output, config, 5000ms, leave_out_every);
    output->stop();
    EXPECT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));

    // A finished playlist ends with its end tag; its segments add up to the fed seconds, and all
    // but the last are of the set length.
    std::istringstream playlist(read_text(dir / "live.m3u8"));
    std::string line, last;
    std::vector<double> lengths;
    while (std::getline(playlist, line)) {
      if (line.empty()) continue;
      if (line.starts_with("#EXTINF:")) lengths.push_back(std::stod(line.substr(8)));
      last = line;
    }
    EXPECT_EQ(last, "#EXT-X-ENDLIST");
    ASSERT_GE(lengths.size(), 3u);
    EXPECT_NEAR(std::accumulate(lengths.begin(), lengths.end(), 0.0), 5.0, 0.3);
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i)
      EXPECT_NEAR(lengths[i], 2.0, 0.05) << "segment " << i << " of " << ::testing::PrintToString(lengths);

    const MediaInfo info = discover(dir / "segment00000.ts");
    ASSERT_EQ(info.error, "");
    EXPECT_EQ(info.video, "video/x-h264");
    EXPECT_NE(info.audio.find("mpegversion=(int)4"), std::string::npos) << info.audio;
  }
}

TEST_F(Recording, StartFailuresCarryTheReason) {
  write("plain-file", "x");
  struct Case {
    const char* what;
    OutputTarget target;
    std::string error;
  };
  const Case cases[] = {
      {"unwritable file", OutputTarget::Record{root() / "missing" / "take.mp4", Container::Mp4},
       "start output: Could not open file \"" + (root() / "missing" / "take.mp4").string() + "\" for writing."},
      {"missing device", OutputTarget::VirtualCamera{"/dev/zelvan-no-such-video"},
       "start output: Cannot identify device '/dev/zelvan-no-such-video'."},
      {"HLS folder under a file", OutputTarget::Hls{root() / "plain-file" / "hls"}, "Not a directory"},
      {"URL scheme", OutputTarget::Stream{"rtmpt://example.org/live", "k"},
       "URL must start with rtmp://, rtmps:// or srt://"},
  };
  for (const auto& c : cases) {
    auto output = Output::start_with(c.target, small_config());
    ASSERT_FALSE(output) << c.what;
    EXPECT_EQ(output.error().to_string(), c.error) << c.what;
  }
}

TEST_F(Recording, NdiWithoutItsPluginIsReported) {
  if (element_installed("ndisink")) GTEST_SKIP() << "the NDI plugin is installed here";
  auto output = Output::start_with(OutputTarget::Ndi{"Zelvan"}, small_config());
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().to_string(),
            "NDI is not installed (install the NDI runtime and the GStreamer NDI plugin)");
}

// A recording whose end of stream cannot get through (the file stops taking bytes) is forced
// down after 5 s and reported as failed: its file was never finished.
TEST_F(Recording, RecordingThatCannotFinishIsForcedDownAndFails) {
  const auto fifo = root() / "stalled.mkv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads: the sink can open the pipe, and its writes stall once it is full.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETPIPE_SZ, 4096);  // the smallest pipe: a second of media surely fills it

  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Record{fifo, Container::Mkv}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 1500ms);
  const auto stopped_at = std::chrono::steady_clock::now();
  output->stop();

  // Nothing can end it before the stop watcher forces the pipeline down 5 s after the stop, and
  // forcing it down waits for the stalled write: the status stays Stopping until the pipe drains.
  EXPECT_EQ(wait_for(*output, [](const OutputStatus& s) { return s.kind != OutputStatus::Stopping; }, 6000ms),
            OutputStatus(OutputStatus::Stopping));
  std::atomic<bool> draining = true;
  std::thread drain([&] {
    char buf[65536];
    while (draining) {
      if (::read(reader, buf, sizeof buf) <= 0) std::this_thread::sleep_for(10ms);
    }
  });
  const OutputStatus end = wait_ended(*output, 8000ms);
  draining = false;
  drain.join();
  ::close(reader);

  EXPECT_GE(std::chrono::steady_clock::now() - stopped_at, 4900ms);
  ASSERT_EQ(end.kind, OutputStatus::Failed);
  EXPECT_EQ(end.message.key, "output.err.other");
  EXPECT_NE(end.message.error.find("cut off"), std::string::npos) << end.message.error;
}
