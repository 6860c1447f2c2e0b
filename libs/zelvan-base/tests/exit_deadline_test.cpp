#include "zelvan/base/exit_deadline.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Teardown that never returns, as a pipeline that does not stop.
[[noreturn]] void hang() {
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock lock(mutex);
  for (;;) never.wait(lock);
}

}  // namespace

TEST(ExitDeadline, AStuckTeardownEndsWithTheGivenStatus) {
  EXPECT_EXIT(
      {
        zelvan::exit_after(100ms, 3);
        hang();
      },
      testing::ExitedWithCode(3), "");
}

TEST(ExitDeadline, AProgramThatEndsInTimeKeepsItsOwnStatus) {
  EXPECT_EXIT(
      {
        zelvan::exit_after(10s, 3);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
