/*
 * Runs queued jobs on worker threads, where for jobs sharing a key only the newest result counts.
 * `submit` stamps each job with a rising generation and `work` checks it before and after running;
 * `mutex_` guards the queue and the generations but is not held while a job or sink runs.
 */
#include "zelvan/ui/job_pool.hpp"

#include <pthread.h>

namespace zelvan::ui::detail {

JobPool::JobPool(std::size_t threads) {
  for (std::size_t i = 0; i < threads; ++i)
    threads_.emplace_back([this](std::stop_token stop) {
      pthread_setname_np(pthread_self(), "ui-jobs");
      work(stop);
    });
}

JobPool::~JobPool() {
  // Joining waits for running jobs, so all threads are told to stop first.
  for (auto& t : threads_) t.request_stop();
  wake_.notify_all();
  threads_.clear();  // joins
}

void JobPool::submit(std::string key, Job job, Sink sink) {
  {
    std::lock_guard lock(mutex_);
    std::uint64_t generation = ++next_generation_;
    if (!key.empty()) newest_[key] = generation;
    queue_.push_back({std::move(key), generation, std::move(job), std::move(sink)});
  }
  wake_.notify_one();
}

bool JobPool::current_locked(const Entry& entry) const {
  if (entry.key.empty()) return true;
  auto it = newest_.find(entry.key);
  return it != newest_.end() && it->second == entry.generation;
}

void JobPool::work(std::stop_token stop) {
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, stop, [this] { return !queue_.empty(); });
      if (stop.stop_requested()) return;  // the jobs left are dropped
      entry = std::move(queue_.front());
      queue_.pop_front();
      if (!current_locked(entry)) continue;
    }
    AnyMessage message = entry.job();
    {
      std::lock_guard lock(mutex_);
      // A newer job with the same key may have come in while this one ran; this result is then
      // dropped.
      if (!current_locked(entry)) continue;
      // Keeps `newest_` from growing with every key used.
      if (!entry.key.empty()) newest_.erase(entry.key);
    }
    if (message) entry.sink(std::move(message));
  }
}

}  // namespace zelvan::ui::detail
