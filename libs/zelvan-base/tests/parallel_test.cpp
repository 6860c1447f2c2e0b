/*
 * Checks that parallel_rows hands out each row exactly once, with one thread or several, and also
 * inside a TaskArena.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

#include "zelvan/base/parallel.hpp"

using namespace zelvan;

TEST(ParallelRows, CoversEveryRowOnceWhateverTheThreadCount) {
  for (std::size_t threads : {1u, 4u}) {
    ThreadLimit limit(threads);
    // 1081 rows don't divide evenly by 4, and the counters are atomic because ranges may run on
    // different threads.
    std::vector<std::atomic<int>> seen(1081);
    parallel_rows(seen.size(), 7680, [&](std::size_t first, std::size_t last) {
      for (std::size_t r = first; r < last; ++r) seen[r]++;
    });
    for (std::size_t r = 0; r < seen.size(); ++r) ASSERT_EQ(seen[r].load(), 1) << r;
  }
  bool called = false;
  parallel_rows(0, 100, [&](std::size_t, std::size_t) { called = true; });
  EXPECT_FALSE(called);
}

TEST(TaskArena, RunsWorkInside) {
  TaskArena arena(2);
  std::atomic<int> rows{0};
  arena.execute([&] {
    // Ranges are half-open, so b - a is the row count.
    parallel_rows(500, 100000, [&](std::size_t a, std::size_t b) { rows += static_cast<int>(b - a); });
  });
  EXPECT_EQ(rows.load(), 500);
}
