// What runs beside the loop: timers and workers the subscriptions ask for, and the tasks
// `update` returns (background work, the clipboard, the end), with messages moved all the way
// through them.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stop_token>
#include <thread>

#include "runtime_test_app.hpp"
#include "user_input.hpp"

namespace zelvan::ui::testing {
namespace {

using namespace std::chrono_literals;

// Runs applications against real timers and threads and checks which messages come back to update.
// The first two tests cover subscriptions, which carry a name and are asked for again after
// messages; the other two cover the tasks that update returns. A test sends through the sender,
// then pumps the loop with wait, wait_for or drain before it reads the results. Workers and jobs
// run on other threads, so the counters and flags they share with a test are atomic.
TEST(Runtime, ATimerThatStaysKeepsItsPhase) {
  TestApp t([](State& s, const M& m) {
    if (m.kind == "stop") s.ticking = false;
    if (m.kind == "other") s.other_at = Clock::now();
    return Task<M>::none();
  });
  t.app.subscription([](const State& s) {
    return s.ticking ? every<M>("tick", 300ms, M{.kind = "tick"}) : Subscription<M>::none();
  });
  t.app.start();
  // Puts "other" near the middle of the 300 ms period. An undisturbed timer ticks about 150 ms
  // after it; a restarted one would need about 300 ms, which the 270 ms limit below catches.
  wait(150);
  t.app.sender().send(M{.kind = "other"});  // subscriptions are asked again here
  ASSERT_TRUE(wait_for([&] { return t.count("tick") >= 1; }, 2000));
  ASSERT_EQ(t.count("other"), 1u);
  // Restarting the timer for "other" would have put the first tick a whole period after it.
  EXPECT_LT(t.app.state().ticks.front() - t.app.state().other_at, 270ms);
  t.app.sender().send(M{.kind = "stop"});
  // Lets "stop" be handled before the count is taken, so a tick that arrives in the meantime
  // belongs to the baseline.
  wait(50);
  std::size_t ticks = t.count("tick");
  // Longer than two periods, so a timer still running would show up in the count.
  wait(700);
  EXPECT_EQ(t.count("tick"), ticks);
}

TEST(Runtime, AWorkerRunsWhileSubscribedAndStopsWhenDropped) {
  // Declared outside the inner scope because the worker still increments stops while the
  // application is being destroyed, and both are read after that.
  std::atomic<int> starts = 0, stops = 0;
  {
    TestApp t([](State& s, const M& m) {
      if (m.kind == "halt") s.ticking = false;
      if (m.kind == "resume") s.ticking = true;
      return Task<M>::none();
    });
    t.app.subscription([&](const State& s) {
      if (!s.ticking) return Subscription<M>::none();
      return worker<M>("reader", [&](WorkerSink<M> sink, std::stop_token stop) {
        ++starts;
        for (int i = 1; i <= 3; ++i) sink.post(M{.kind = "beat", .n = i});
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        // The predicate is always false, so neither a notification nor a spurious wakeup ends the
        // wait. Only the stop token does, which makes stops a count of workers that were asked to
        // stop.
        never.wait(lock, stop, [] { return false; });  // until the stop is asked for
        ++stops;
      });
    });
    t.app.start();
    ASSERT_TRUE(wait_for([&] { return t.count("beat") == 3; }, 5000));
    EXPECT_EQ(t.last("beat")->n, 3);
    t.app.sender().send(M{.kind = "other"});  // the subscriptions are asked again
    t.app.runtime().drain();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 0);
    t.app.sender().send(M{.kind = "halt"});
    t.app.runtime().drain();  // stopped and joined before this returns
    EXPECT_EQ(stops, 1);

    // Subscribed again, it starts afresh; the end of the runtime stops it.
    t.app.sender().send(M{.kind = "resume"});
    t.app.runtime().drain();
    // The count runs on from the first three beats, so six means the second run has posted all of
    // its own.
    ASSERT_TRUE(wait_for([&] { return t.count("beat") == 6; }, 5000));
  }
  // Nothing waits here: stops can be relied on to be 2 only if destroying the application joins
  // the worker.
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(stops, 2);
}

std::atomic<bool> background_work_done = false;

TEST(Runtime, TasksRunJobsOnTheirOwnThreadAndUseTheClipboard) {
  TestApp t([](State&, const M& m) -> Task<M> {
    // The first function runs as the job and its result goes to the second, which makes the
    // message; the id is therefore that of the job's thread.
    if (m.kind == "work")
      return perform<M>([] { return std::this_thread::get_id(); },
                        [](std::thread::id id) { return M{.kind = "worked", .thread = id}; });
    // The read must see what the write beside it stored, so the order within the batch matters.
    if (m.kind == "copy")
      return Task<M>::batch({clipboard::write("Zelvan ✓"),
                             clipboard::read<M>([](std::optional<std::string> s) {
                               return M{.kind = "pasted", .clip = s};
                             })});
    if (m.kind == "quit") return exit();
    if (m.kind == "ping") return Task<M>::done(M{.kind = "echo", .n = m.n});
    // The job yields no int, so the mapping function has nothing to map and "never" must not
    // arrive.
    if (m.kind == "save")  // work that sends nothing, from a component's task
      return Task<int>(in_background([] { background_work_done = true; })).map([](int) {
        return M{.kind = "never"};
      });
    return Task<M>::none();
  });
  t.app.start();
  auto sender = t.app.sender();
  sender.send(M{.kind = "work"});
  sender.send(M{.kind = "copy"});
  sender.send(M{.kind = "ping", .n = 5});
  ASSERT_TRUE(wait_for([&] { return t.count("worked") == 1 && t.count("pasted") == 1; }, 5000));
  EXPECT_NE(t.last("worked")->thread, std::this_thread::get_id());
  EXPECT_EQ(t.last("pasted")->clip, std::optional<std::string>("Zelvan ✓"));
  ASSERT_EQ(t.count("echo"), 1u);
  EXPECT_EQ(t.last("echo")->n, 5);
  sender.send(M{.kind = "save"});
  ASSERT_TRUE(wait_for([&] { return background_work_done.load(); }, 5000));
  // The flag is set inside the job, before the job has ended; draining gives a wrongly sent
  // message the chance to arrive before the count is checked.
  t.app.runtime().drain();
  EXPECT_EQ(t.count("never"), 0u);
  sender.send(M{.kind = "quit"});
  t.app.runtime().drain();
  EXPECT_TRUE(t.app.runtime().exit_requested());
  EXPECT_TRUE(t.app.runtime().windows().empty());
}

// Counts the copies made of it; messages may hold large payloads.
struct Counted {
  static inline std::atomic<int> copies = 0;
  int n = 0;
  Counted(int value) : n(value) {}
  Counted(const Counted& other) : n(other.n) { ++copies; }
  // Moves stay uncounted, so copies rises only where a message is really duplicated.
  Counted(Counted&&) = default;
  Counted& operator=(const Counted& other) {
    n = other.n;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) = default;
};
struct Wrapped {
  Counted inner;
};

TEST(Runtime, MessagesAreMovedThroughTasksMapsAndUpdate) {
  std::vector<int> seen;
  // The three values follow from one send: 1 returns a finished task holding 2, 2 starts a job
  // whose result 3 becomes the next message, and 3 returns no task. Both ways of producing a
  // message, each with a map, are thus passed through once.
  Application<int, Wrapped> app(
      [] { return std::pair{0, Task<Wrapped>::none()}; },
      [&](int&, Wrapped m) -> Task<Wrapped> {
        seen.push_back(m.inner.n);
        auto wrap = [](Counted c) { return Wrapped{std::move(c)}; };
        if (m.inner.n == 1) return Task<Counted>::done(Counted(2)).map(wrap);
        if (m.inner.n == 2)
          return perform<Counted>([] { return 3; }, [](int n) { return Counted(n); }).map(wrap);
        return Task<Wrapped>::none();
      },
      [](const int&, WindowId) { return Element<Wrapped>(text("moves")); });
  app.start();
  // Reset after start, so that only the messages sent from here on are measured.
  Counted::copies = 0;
  app.sender().send(Wrapped{Counted(1)});
  ASSERT_TRUE(wait_for([&] { return seen.size() == 3; }, 5000));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Counted::copies, 0);
}

}  // namespace
}  // namespace zelvan::ui::testing
