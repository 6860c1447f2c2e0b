// Runs the built zelvan-studio program the way a user does and checks what it left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_support.hpp"
#include "stream_servers.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using zelvan::media::testing::discover;
using zelvan::media::testing::HttpResponder;
using zelvan::media::testing::RtmpServer;

struct Finished {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The program keeps the test's environment, so GStreamer finds its registry cache and does
// not rebuild it in every run.
class SelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zelvan-selftest-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const fs::path& dir() const { return dir_; }

  // A started program; `finish` waits for it and reads what it wrote.
  struct Started {
    pid_t pid = -1;
    fs::path out, err;
  };

  // Starts the program in dir() with the test's environment plus `extra_env` ("NAME=value").
  Started start(const std::vector<std::string>& args, const std::string& name = "std",
                const std::vector<std::string>& extra_env = {}) const {
    std::vector<std::string> all{ZELVAN_STUDIO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text(extra_env);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);  // later entries lose to the extra ones
    env.push_back(nullptr);
    Started started{-1, dir_ / (name + "out.txt"), dir_ / (name + "err.txt")};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, started.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, started.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&files, dir_.c_str());
    if (posix_spawn(&started.pid, argv[0], &files, nullptr, argv.data(), env.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return started;
  }

  static Finished finish(const Started& started) {
    Finished run;
    if (started.pid < 0) return run;
    int status = 0;
    ::waitpid(started.pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_all(started.out);
    run.err = read_all(started.err);
    return run;
  }

  Finished studio(const std::vector<std::string>& args) const { return finish(start(args)); }

 private:
  fs::path dir_;
};

TEST_F(SelfTest, RecordingHoldsSixSecondsOfH264AndAac) {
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

// Runs that end before any output starts.
TEST_F(SelfTest, ArgumentsThatStartNoOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string err_start;
  };
  const std::string interface_line =
      "zelvan-studio: the interface is not part of this build yet; run --selftest-record [path] or "
      "--selftest-stream [url [key]]";
  const Case cases[] = {
      {{"--selftest-stream"}, "selftest: URL must start with rtmp://, rtmps:// or srt://"},
      {{"--selftest-stream", "http://127.0.0.1/live", "k"}, "selftest: URL must start with rtmp://, rtmps:// or srt://"},
      {{"--selftest-recordx"}, interface_line},
      {{"--selftest"}, interface_line},
      {{"-selftest-record"}, interface_line},
      {{"--SELFTEST-RECORD"}, interface_line},
      {{}, interface_line},
  };
  for (const auto& c : cases) {
    const Finished run = studio(c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.exit_code, 1) << shown;
    EXPECT_NE(run.err.find(c.err_start + "\n"), std::string::npos) << shown << ": " << run.err;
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
      runs.push_back(start({"--selftest"}, name, {"HOME=" + home.string(), "XDG_CACHE_HOME=" + (home / ".cache").string()}));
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
