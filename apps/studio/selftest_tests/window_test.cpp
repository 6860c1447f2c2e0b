// The program with its window, on an X server of its own (Xvfb), driven by the interface
// script: it opens, runs its steps and quits cleanly.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

// One X server for the whole test program, on a display number it chooses itself.
class XServer {
 public:
  static const XServer& get() {
    static const XServer server;
    return server;
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // ":N", or empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1920x1080x24"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }

  pid_t pid_ = -1;
  std::string display_;
};

class WindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_FALSE(XServer::get().display().empty()) << "Xvfb did not start";
  }
  // The program on the X server with a home of its own and the script.
  Started start_window(const std::vector<std::string>& args, const std::string& name, const std::string& script,
                       bool fresh_cache = false) {
    const fs::path home = dir() / (name + "-home");
    fs::create_directories(home);
    std::vector<std::string> env{"DISPLAY=" + XServer::get().display(), "QT_QPA_PLATFORM=xcb",
                                 "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                 "ZELVAN_UI_SCRIPT=" + script};
    if (fresh_cache) env.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    return start(args, name, env);
  }
};

TEST_F(WindowTest, ScriptedRunPreviewsWaitsAndQuits) {
  const Finished run = finish(start_window({}, "script", "preview_last;wait1;quit"));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("script step: preview_last\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("script step: wait1\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("script done: inputs=[(\"Test pattern\", "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(", (\"Colour\", false, (0.0, 0.0))]\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("unknown script step"), std::string::npos) << run.err;
}

// Every first start (no settings, no GStreamer registry yet) opens the window and ends cleanly,
// whatever first argument that is not a self-test request it was given. Runs go in parallel
// batches.
TEST_F(WindowTest, FreshHomesStartTwentyTimes) {
  const std::vector<std::vector<std::string>> arguments{
      {}, {"--selftest"}, {"--selftest-recordx"}, {"-selftest-record"}, {"--SELFTEST-RECORD"}, {"x", "--selftest-record"}};
  constexpr int runs = 20;
  constexpr int per_batch = 5;
  for (int batch = 0; batch < runs / per_batch; ++batch) {
    std::vector<std::pair<int, Started>> started;
    for (int i = batch * per_batch; i < (batch + 1) * per_batch; ++i)
      started.emplace_back(i, start_window(arguments[i % arguments.size()], "run" + std::to_string(i), "quit", true));
    for (const auto& [i, s] : started) {
      const Finished run = finish(s);
      EXPECT_EQ(run.exit_code, 0) << "run " << i << ": " << run.err;
      EXPECT_NE(run.err.find("script done: inputs=["), std::string::npos) << "run " << i << ": " << run.err;
    }
  }
  EXPECT_FALSE(fs::exists(dir() / "selftest.mp4"));
}

}  // namespace
}  // namespace zelvan::studio::testing
