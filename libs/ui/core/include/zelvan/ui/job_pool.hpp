#pragma once
// The threads that run the tasks' background work: a fixed number of them taking jobs from one
// queue in the order given, so a burst of tasks never makes a burst of threads.
//
// Thread contract: `submit` is safe from any thread. The destructor drops the jobs not yet
// started and waits for the running ones; it must not run on one of the pool's threads.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "zelvan/ui/task.hpp"

namespace zelvan::ui::detail {

class JobPool {
 public:
  explicit JobPool(std::size_t threads);
  ~JobPool();
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  // Queues `job`; its message, if any, goes to `sink` once it has run. A non-empty `key`
  // supersedes the earlier jobs under the same key: those still queued never run, and the
  // messages of those running are discarded.
  void submit(std::string key, Job job, Sink sink);

 private:
  struct Entry {
    std::string key;
    std::uint64_t generation = 0;
    Job job;
    Sink sink;
  };

  void work(std::stop_token stop);
  // Whether the job of `entry` is still the newest under its key.
  bool current_locked(const Entry& entry) const;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Entry> queue_;                      // guarded by mutex_
  std::map<std::string, std::uint64_t> newest_;  // guarded by mutex_: by key, until it is done
  std::uint64_t next_generation_ = 0;            // guarded by mutex_
  std::vector<std::jthread> threads_;
};

}  // namespace zelvan::ui::detail
