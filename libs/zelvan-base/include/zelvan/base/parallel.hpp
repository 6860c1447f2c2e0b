#pragma once
// Row-parallel pixel work on the process-wide oneTBB pool.
// Work must write disjoint rows so results are identical whatever the thread count.
#include <cstddef>
#include <functional>
#include <memory>

namespace zelvan {

// Calls `work(first, last)` over [0, rows) in contiguous chunks, possibly in parallel.
// Small jobs (rows × row_cost below a threshold) run on the calling thread.
// `row_cost` is the rough number of bytes touched per row, used only to size the chunks.
void parallel_rows(std::size_t rows, std::size_t row_cost,
                   const std::function<void(std::size_t first, std::size_t last)>& work);

// Limits the pool for the calling thread's scope (1 runs everything serially);
// used by tests that compare single- and multi-threaded results.
class ThreadLimit {
 public:
  explicit ThreadLimit(std::size_t threads);
  ~ThreadLimit();
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A task arena of its own, so that the mixer's row work is not queued behind other threads'
// work (titles rendering on template inputs). Work run through `execute` and the
// parallel_rows calls it makes stay inside the arena.
class TaskArena {
 public:
  // At most `threads` threads, and never more than the process may run on (its CPU affinity);
  // 0: as many as that.
  explicit TaskArena(int threads = 0);
  ~TaskArena();
  TaskArena(const TaskArena&) = delete;
  TaskArena& operator=(const TaskArena&) = delete;

  void execute(const std::function<void()>& work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan
