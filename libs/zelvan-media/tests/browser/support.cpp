/*
 * Gives the browser tests a closed-off environment and a way to run the input in the background.
 * SetUp sends temporary files to a folder of the test's own and makes the process adopt orphans,
 * so that profile_folders and no_children_left can see whatever a browser leaves behind. PageRun
 * runs BrowserSource::run on a thread; frames arrive there and are read from the test's thread
 * under one mutex, while the final status travels through a future.
 */
#include "browser/support.hpp"

#include "browser/processes.hpp"

#include <chrono>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvan::media::browser_testing {

void BrowserTest::SetUp() {
  TempEnv::SetUp();
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::filesystem::create_directories(tmp_dir());
  env().set("TMPDIR", tmp_dir().string());
}

void BrowserTest::use_path(const std::filesystem::path& folder) {
  env().set("PATH", folder.string());
}

std::vector<std::filesystem::path> BrowserTest::profile_folders() const {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(tmp_dir()))
    if (entry.path().filename().string().starts_with("zelvan-browser-")) found.push_back(entry.path());
  return found;
}

std::vector<int> BrowserTest::running_children() {
  std::vector<int> children;
  const std::string me = std::to_string(::getpid());
  // Field 1 is the parent and field 0 the state. Zombies (Z) have already ended and only wait to
  // be reaped, so they do not count as running.
  for (const auto& process : process_stats())
    if (process.fields[1] == me && process.fields[0] != "Z") children.push_back(process.pid);
  return children;
}

bool BrowserTest::no_children_left() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    // Reaps every child that has ended, adopted ones included, without blocking on those still
    // running. It is repeated each round because children may end, or be adopted, during the wait.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (running_children().empty()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

PageRun::PageRun(std::string url, bool transparent, std::uint32_t width, std::uint32_t height, BrowserTimings timings) {
  // The task captures this and writes to the members, so the object must stay in place until the
  // thread is joined.
  std::packaged_task<Status()> task([this, url = std::move(url), transparent, width, height, timings] {
    return BrowserSource::run(url, transparent, width, height, stop_,
                              [this](picture::Frame frame) {
                                std::lock_guard lock(mutex_);
                                latest_ = std::move(frame);
                                ++count_;
                              },
                              timings);
  });
  // The future has to be taken before the task is moved into the thread.
  done_ = task.get_future();
  thread_ = std::thread(std::move(task));
}

PageRun::~PageRun() {
  // Without the stop first, the join would wait for as long as the page keeps running.
  stop();
  thread_.join();
}

std::optional<Status> PageRun::result(std::chrono::milliseconds limit) {
  if (done_.wait_for(limit) != std::future_status::ready) return std::nullopt;
  // get() empties the future, so a status can be fetched once; after a nullopt the caller may ask
  // again.
  return done_.get();
}

std::optional<picture::Frame> PageRun::latest() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the next frame cannot change it in the caller's hands.
  return latest_;
}

std::uint64_t PageRun::frames() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace zelvan::media::browser_testing
