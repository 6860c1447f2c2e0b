#pragma once
// Shared by the web-page input tests: a fixture with its own TMPDIR and PATH, in a process that
// adopts orphans (so a browser process left behind is seen), and a run of BrowserSource::run on
// a thread of its own whose frames the test reads.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zelvan/media/browser.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media::browser_testing {

class BrowserTest : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override;

  // PATH holds only `folder`, so the system's own browser is never found by chance.
  void use_path(const std::filesystem::path& folder);
  // Folders beginning "zelvan-browser-" in TMPDIR.
  std::vector<std::filesystem::path> profile_folders() const;
  // Reaps adopted processes that have ended; whether none of our children still runs within a
  // few seconds (SIGKILL takes effect asynchronously).
  static bool no_children_left();
  // Process ids of our running (not zombie) children.
  static std::vector<int> running_children();

  std::filesystem::path tmp_dir() const { return root() / "tmp"; }
};

// BrowserSource::run on a thread; the latest frame and the frame count are read at any time.
class PageRun {
 public:
  PageRun(std::string url, bool transparent, std::uint32_t width, std::uint32_t height, BrowserTimings timings = {});
  ~PageRun();

  void stop() { stop_.store(true); }
  // The result, waiting at most `limit`; none when the call has not returned by then.
  std::optional<Status> result(std::chrono::milliseconds limit = std::chrono::seconds(30));
  std::optional<picture::Frame> latest() const;
  std::uint64_t frames() const;

 private:
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::optional<picture::Frame> latest_;  // guarded by mutex_
  std::uint64_t count_ = 0;      // guarded by mutex_
  std::future<Status> done_;
  std::thread thread_;
};

}  // namespace zelvan::media::browser_testing
