#pragma once
// Web-page inputs: a Chromium-family browser started headless as a child process, driven over
// the DevTools protocol on 127.0.0.1, whose screencast images become the input's pictures.
//
// Threads: BrowserSource::run blocks the calling thread (an input's builder thread) for the
// input's whole life and touches nothing shared but the stop flag and the frame callback.
// find_browser, free_port and shutdown_all may be called from any thread.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::media {

namespace browser {

// The first of "google-chrome", "google-chrome-stable", "chromium", "chromium-browser" and
// "microsoft-edge" found on PATH (every folder searched for a name before the next name is
// tried); only an executable regular file counts.
std::optional<std::string> find_browser();

// A TCP port that was free on 127.0.0.1 a moment ago.
Result<std::uint16_t> free_port();

// Kills every browser still running and removes its profile folder. For the end of the program,
// after the last input thread has been left behind: their browsers must not outlive it.
void shutdown_all();

}  // namespace browser

struct BrowserTimings {
  // How long after the start the browser may take to offer its page target.
  std::chrono::milliseconds discovery_limit{20'000};
  std::chrono::milliseconds poll_interval{200};
  // How long the page's server may take to answer the navigation.
  std::chrono::milliseconds load_limit{20'000};
};

// One launched browser: the child (leader of its own process group) and its profile folder.
// Destroying it kills the group, reaps the child and removes the folder.
class BrowserSource {
 public:
  using FrameCallback = std::function<void(picture::Frame)>;

  // Shows `url` (sent to the browser unchanged) as frames of width × height until `stop` reads
  // true (success) or the browser fails or goes away (the error). A page that cannot be loaded,
  // or whose server does not answer within the load limit, is an error too; a "javascript:"
  // address is refused before any browser starts. Nothing is retried.
  static Status run(const std::string& url, bool transparent, std::uint32_t width, std::uint32_t height,
                    const std::atomic<bool>& stop, const FrameCallback& on_frame, BrowserTimings timings = {});

  // Starts `browser` with the DevTools port `port` and a new profile folder.
  static Result<BrowserSource> launch(const std::string& browser, std::uint16_t port, std::uint32_t width,
                                      std::uint32_t height);

  BrowserSource(BrowserSource&& other) noexcept;
  BrowserSource& operator=(BrowserSource&&) = delete;
  BrowserSource(const BrowserSource&) = delete;
  ~BrowserSource();

  // Whether the child has ended (it is not reaped here).
  bool exited() const;
  // Why the browser did not start, in its own words where it gave some: the last line of its
  // error output, or the plain fact that it ended or did not answer. Running as root without
  // its sandbox, which Chromium refuses, is said so.
  std::string start_failure() const;
  pid_t pid() const noexcept { return pid_; }
  const std::filesystem::path& profile() const noexcept { return profile_; }

 private:
  BrowserSource(pid_t pid, std::filesystem::path profile) : pid_(pid), profile_(std::move(profile)) {}

  pid_t pid_ = -1;
  std::filesystem::path profile_;
};

}  // namespace zelvan::media
