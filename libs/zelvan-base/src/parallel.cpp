#include "zelvan/base/parallel.hpp"

#include <algorithm>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace zelvan {

namespace {
// Below this many bytes of work a thread hop costs more than it saves: waking a sleeping
// worker takes tens of microseconds, in which the caller copies a few hundred kilobytes, and
// every hand-off sets all the idle workers spinning for more work, which costs CPU time on
// every core the pool has. So jobs up to the size of a 512 × 512 picture stay on the calling
// thread.
constexpr std::size_t serial_bytes = 1024 * 1024;
// Chunks of about this many bytes: a 1080p picture in a few dozen tasks, so each task
// amortises its scheduling and few are stolen.
constexpr std::size_t chunk_bytes = 256 * 1024;
}  // namespace

void parallel_rows(std::size_t rows, std::size_t row_cost,
                   const std::function<void(std::size_t, std::size_t)>& work) {
  if (rows == 0) return;
  const std::size_t cost = std::max<std::size_t>(row_cost, 1);
  if (rows * cost <= serial_bytes) {
    work(0, rows);
    return;
  }
  const std::size_t grain = std::max<std::size_t>(1, chunk_bytes / cost);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows, grain),
                    [&](const tbb::blocked_range<std::size_t>& r) { work(r.begin(), r.end()); });
}

struct ThreadLimit::Impl {
  tbb::global_control control;
  explicit Impl(std::size_t n)
      : control(tbb::global_control::max_allowed_parallelism, std::max<std::size_t>(n, 1)) {}
};
ThreadLimit::ThreadLimit(std::size_t threads) : impl_(std::make_unique<Impl>(threads)) {}
ThreadLimit::~ThreadLimit() = default;

struct TaskArena::Impl {
  tbb::task_arena arena;
  explicit Impl(int n)
      : arena(n > 0 ? std::min(n, tbb::info::default_concurrency()) : tbb::task_arena::automatic) {}
};
TaskArena::TaskArena(int threads) : impl_(std::make_unique<Impl>(threads)) {}
TaskArena::~TaskArena() = default;
void TaskArena::execute(const std::function<void()>& work) { impl_->arena.execute(work); }

}  // namespace zelvan
