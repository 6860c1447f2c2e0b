// Recordings as a crash leaves them: a recording process killed part-way, and the layout of a
// recording that was finished properly.
#include <algorithm>
#include <array>
#include <cstdio>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "output_support.hpp"

// POSIX leaves this declaration to the program; `Recorder` copies the environment from it.
extern char** environ;

using namespace zelvan::media;
using namespace zelvan::media::testing;
using namespace std::chrono_literals;

namespace {

class KilledRecording : public GstTempEnv {};

// The recorder test program writing `file`, with TMPDIR at `tmp`; its standard output is `out`.
class Recorder {
 public:
  // If the pipe or the spawn fails, `pid_` is -1, which makes `wait_live` return false at once and
  // `kill` do nothing. A failed start thus shows up as a recorder that never went live.
  Recorder(const std::filesystem::path& file, const std::filesystem::path& tmp) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return;
    out_ = pipe_fds[0];
    std::vector<std::string> env{"TMPDIR=" + tmp.string()};
    // The inherited TMPDIR is dropped, so the child sees one value, the one put first.
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).substr(0, 7) != "TMPDIR=") env.emplace_back(*e);
    // Pointers are taken once `env` is complete: growing it could move the strings and leave these
    // dangling. The null ends the list, as posix_spawn requires.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = ZELVAN_RECORDER, path = file.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's standard output becomes the write end of the pipe, and it gives up the read end,
    // which belongs to the test.
    posix_spawn_file_actions_adddup2(&files, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, pipe_fds[0]);
    if (posix_spawn(&pid_, program.c_str(), &files, nullptr, argv, envp.data()) != 0) pid_ = -1;
    // The write end is then closed on this side too. While the test held it open, `read` would not
    // report the end of the stream after the child exits.
    posix_spawn_file_actions_destroy(&files);
    ::close(pipe_fds[1]);
  }
  // Also ends the recorder when an assertion leaves the test early; after an explicit `kill` the
  // call does nothing.
  ~Recorder() {
    kill();
    if (out_ >= 0) ::close(out_);
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Whether it said "live" within `timeout`.
  bool wait_live(std::chrono::milliseconds timeout) {
    // Kept across reads, since the word may arrive in pieces, such as "li" and then "ve\n".
    std::string said;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is checked even while the child stays
      // silent.
      if (::poll(&p, 1, 100) <= 0) continue;
      std::array<char, 64> buf{};
      const auto n = ::read(out_, buf.data(), buf.size());
      // End of stream means the child has exited, so there is no point in waiting out the timeout.
      if (n <= 0) return false;
      said.append(buf.data(), static_cast<std::size_t>(n));
      if (said.find("live\n") != std::string::npos) return true;
    }
    return false;
  }
  // SIGKILL cannot be caught, so the recorder gets no chance to finish its file. Waiting for it
  // reaps the process and makes sure it is gone before the file is read; clearing `pid_` keeps a
  // second call from signalling a reused number.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace

TEST_F(KilledRecording, PlaysUpToItsLastSecondsAndLeavesNoTemporaryFile) {
  const auto file = root() / "take.mp4";
  const auto tmp = root() / "tmp";
  std::filesystem::create_directory(tmp);
  Recorder recorder(file, tmp);
  ASSERT_TRUE(recorder.wait_live(30s)) << "the recorder never went live";
  // Counted from "live", not from the spawn, so start-up time does not enter the expected length.
  constexpr auto on_air = 4s;
  std::this_thread::sleep_for(on_air);
  recorder.kill();

  const MediaInfo info = discover(file);
  ASSERT_EQ(info.error, "") << std::filesystem::file_size(file) << " bytes";
  // Four seconds on air pass as anything from 2 to 6 s, which leaves room for a last fragment that
  // was cut off.
  EXPECT_NEAR(info.seconds, std::chrono::duration<double>(on_air).count(), 2.0);
  EXPECT_EQ(info.video, "video/x-h264");
  // FFmpeg's players read the fragments to the end as well. The kill may land while a fragment
  // is being written: FFmpeg then says the file ends partway, and reads all before it.
  const ProbedPackets packets = ffprobe(file);
  EXPECT_TRUE(packets.error.empty() || packets.error.ends_with(": partial file\n")) << packets.error;
  EXPECT_NEAR(packets.seconds, std::chrono::duration<double>(on_air).count(), 2.0);
  std::printf("killed after %.1f s on air: %llu bytes, GStreamer reads %.2f s, FFmpeg %.2f s\n",
              std::chrono::duration<double>(on_air).count(),
              static_cast<unsigned long long>(std::filesystem::file_size(file)), info.seconds, packets.seconds);
  EXPECT_TRUE(std::filesystem::is_empty(tmp)) << std::filesystem::directory_iterator(tmp)->path();
}

TEST_F(KilledRecording, AFinishedMp4HasItsIndexBeforeItsMedia) {
  const auto file = root() / "finished.mp4";
  const auto config = small_config();
  auto output = Output::start_with(OutputTarget::Record{file, Container::Mp4}, config);
  ASSERT_TRUE(output) << output.error().to_string();
  feed(*output, config, 1500ms);
  output->stop();
  // The file is looked at only once the output has come to rest, as the layout checked here is
  // that of a finished recording.
  ASSERT_EQ(wait_ended(*output), OutputStatus(OutputStatus::Stopped));

  const auto boxes = box_types(top_level_boxes(file));
  const auto moov = std::ranges::find(boxes, "moov");
  const auto mdat = std::ranges::find(boxes, "mdat");
  // Only `mdat` needs this check: a missing `moov` gives the end iterator, which is not before
  // `mdat`, and fails the next line.
  ASSERT_NE(mdat, boxes.end());
  EXPECT_LT(moov, mdat) << ::testing::PrintToString(boxes);
  EXPECT_NEAR(discover(file).seconds, 1.5, 0.25);
}
