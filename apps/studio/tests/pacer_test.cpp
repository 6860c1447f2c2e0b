#include "engine/pacer.hpp"

#include <gtest/gtest.h>

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Pacer, PeriodIsOneOverFpsRoundedToTheNanosecond) {
  EXPECT_EQ(Pacer::period_of(30), 33'333'333ns);
  EXPECT_EQ(Pacer::period_of(60), 16'666'667ns);
  EXPECT_EQ(Pacer::period_of(1), 1s);
  EXPECT_EQ(Pacer::period_of(144), 6'944'444ns);
}

TEST(Pacer, KeepsTicksOnAbsoluteDeadlines) {
  const Clock::time_point start{1h};
  Pacer pacer(10ms, start);
  // Tick 0 took 4 ms: sleep until start + 10 ms.
  EXPECT_EQ(pacer.next(start + 4ms).sleep, 6ms);
  // Tick 1 started at 10 ms and took 7 ms: sleep 3 ms, so tick 2 starts at 20 ms.
  const auto wait = pacer.next(start + 17ms);
  EXPECT_EQ(wait.sleep, 3ms);
  EXPECT_FALSE(wait.late);
}

TEST(Pacer, CatchesUpASmallLagAndGivesUpTicksAfterALargeOne) {
  const Clock::time_point start{1h};
  Pacer pacer(10ms, start);
  // Ends 2 periods after its deadline (10 ms): next tick at once, nothing counted.
  auto wait = pacer.next(start + 30ms);
  EXPECT_EQ(wait.sleep, 0ns);
  EXPECT_FALSE(wait.late);
  EXPECT_EQ(wait.at, start + 10ms);
  EXPECT_EQ(wait.periods, 1u);
  // Deadline 20 ms; ends at 55 ms, 3.5 periods late: one late frame, and the next tick stands
  // for 50 ms, the last instant of the schedule passed, and the four periods since 10 ms.
  wait = pacer.next(start + 55ms);
  EXPECT_EQ(wait.sleep, 0ns);
  EXPECT_TRUE(wait.late);
  EXPECT_EQ(wait.at, start + 50ms);
  EXPECT_EQ(wait.periods, 4u);
  // The schedule goes on from there: 60 ms.
  wait = pacer.next(start + 58ms);
  EXPECT_EQ(wait.sleep, 2ms);
  EXPECT_EQ(wait.at, start + 60ms);
  EXPECT_EQ(wait.periods, 1u);
  // Exactly three periods behind is still caught up.
  Pacer edge(10ms, start);
  EXPECT_FALSE(edge.next(start + 40ms).late);
}

}  // namespace
}  // namespace zelvan::studio
