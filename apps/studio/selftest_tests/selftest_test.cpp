// Runs the built zelvan-studio program the way a user does and checks what it left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output_support.hpp"
#include "program_fixture.hpp"
#include "stream_servers.hpp"

namespace {

namespace fs = std::filesystem;
using zelvan::media::testing::discover;
using zelvan::media::testing::HttpResponder;
using zelvan::media::testing::RtmpServer;

using SelfTest = zelvan::studio::testing::ProgramTest;
// Its recording is as long as the mixer's ticks: it runs with no other test beside it.
using RealTimeSelfTest = zelvan::studio::testing::ProgramTest;
using zelvan::studio::testing::Finished;

TEST_F(RealTimeSelfTest, RecordingHoldsSixSecondsOfH264AndAac) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The file holds one frame per mixer tick; a sanitized build draws a few frames a second, so
  // six seconds of recording come out as one or two.
  GTEST_SKIP() << "a real-time recording needs an optimised build";
#endif
  const fs::path file = dir() / "out.mp4";
  const Finished run = studio({"--selftest-record", file.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("selftest ok: Record { path: \"" + file.string() + "\", container: Mp4 } (", 0), 0u)
      << run.out;
  EXPECT_NE(run.out.find(" fps, "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" ms per frame)\n"), std::string::npos) << run.out;

  zelvan::media::testing::init_gst();
  const auto info = discover(file);
  ASSERT_EQ(info.error, "");
  EXPECT_NEAR(info.seconds, 6.0, 1.0);
  EXPECT_EQ(info.video, "video/x-h264");
  EXPECT_NE(info.audio.find("audio/mpeg"), std::string::npos) << info.audio;
  EXPECT_NE(info.audio.find("mpegversion=(int)4"), std::string::npos) << info.audio;
}

TEST_F(SelfTest, StreamReachesTheServerAndNeverShowsTheKey) {
  const std::string key = "selftest-key_7";
  HttpResponder on_publish(200);
  RtmpServer server(dir() / "nginx", "http://127.0.0.1:" + std::to_string(on_publish.port()) + "/publish");
  ASSERT_EQ(server.error(), "");

  const Finished run = studio({"--selftest-stream", server.url(), key});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("selftest ok: Stream { url: \"" + server.url() + "\"", 0), 0u) << run.out;
  EXPECT_EQ(run.out.find(key), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find(key), std::string::npos) << run.err;

  const auto bodies = on_publish.bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find("call=publish&name=" + key + "&"), std::string::npos) << bodies[0];
}

// A folder below a regular file cannot be made even by root.
TEST_F(SelfTest, UnwritableRecordingFailsWithTheReason) {
  std::ofstream(dir() / "plain-file") << "x";
  const fs::path file = dir() / "plain-file" / "out.mp4";
  const Finished run = studio({"--selftest-record", file.string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out.find("selftest ok"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("selftest: start output: Could not open file"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(file));
}

// Runs that end before any output starts. (Other first arguments open the window: see
// window_test.cpp.)
TEST_F(SelfTest, ArgumentsThatStartNoOutput) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--selftest-stream"}, std::vector<std::string>{"--selftest-stream", "http://127.0.0.1/live", "k"}}) {
    const Finished run = studio(args);
    const std::string shown = args.size() > 1 ? args[1] : args[0];
    EXPECT_EQ(run.exit_code, 1) << shown;
    EXPECT_NE(run.err.find("selftest: URL must start with rtmp://, rtmps:// or srt://\n"), std::string::npos)
        << shown << ": " << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_FALSE(fs::exists(dir() / "selftest.mp4")) << shown;
  }
}

// A first start on a machine builds GStreamer's plugin registry and starts the device monitor;
// a program that ends at once must still exit cleanly, however the two overlap. Runs are
// started in parallel batches, each with a home of its own and so an empty registry cache.
TEST_F(SelfTest, EarlyExitsWithAFreshHomeNeverAbort) {
  constexpr int batches = 3;
  constexpr int per_batch = 8;
  for (int batch = 0; batch < batches; ++batch) {
    std::vector<Started> runs;
    for (int i = 0; i < per_batch; ++i) {
      const std::string name = "run" + std::to_string(i);
      const fs::path home = dir() / (name + "-home");
      fs::create_directories(home);
      runs.push_back(start({"--selftest-stream"}, name, {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / ".cache").string()}));
    }
    for (const Started& started : runs) {
      const Finished run = finish(started);
      EXPECT_EQ(run.exit_code, 1) << run.err;
    }
  }
}

TEST_F(SelfTest, RecordWithoutPathWritesSelftestMp4InTheWorkingFolder) {
  const Finished run = studio({"--selftest-record"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("selftest ok: Record { path: \"selftest.mp4\", container: Mp4 }", 0), 0u) << run.out;
  EXPECT_GT(fs::file_size(dir() / "selftest.mp4"), 0u);
}

}  // namespace
