// The bounded pool behind the tasks' background work.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "zelvan/ui/job_pool.hpp"

namespace zelvan::ui::detail {
namespace {

// Collects the messages (ints) the pool delivers, from any thread.
struct Inbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> got;

  Sink sink() {
    return [this](AnyMessage m) {
      std::lock_guard lock(mutex);
      got.push_back(*static_cast<const int*>(m.get()));
      changed.notify_all();
    };
  }
  void wait_for(int message) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return std::find(got.begin(), got.end(), message) != got.end(); });
  }
};

Job returning(int value) {
  return [value] { return erase(value); };
}

TEST(JobPool, RunsEveryJobOnNoMoreThreadsThanItHas) {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  Inbox inbox;
  {
    JobPool pool(2);
    for (int i = 0; i < 40; ++i)
      pool.submit({}, [&, i] {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        return erase(i);
      }, inbox.sink());
    inbox.wait_for(39);  // jobs start in order: 39 is the last
  }
  std::lock_guard lock(inbox.mutex);
  EXPECT_EQ(inbox.got.size(), 40u);
  EXPECT_LE(threads.size(), 2u);
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
}

TEST(JobPool, ANewerJobUnderTheSameKeyDropsTheOlderOnesResult) {
  Inbox inbox;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  {
    JobPool pool(2);
    // The older search is still running when the newer one is asked for.
    pool.submit("search", [open] {
      open.wait();
      return erase(1);
    }, inbox.sink());
    pool.submit("search", returning(2), inbox.sink());
    pool.submit("other", returning(3), inbox.sink());
    pool.submit({}, returning(4), inbox.sink());
    inbox.wait_for(2);
    inbox.wait_for(3);
    inbox.wait_for(4);
    gate.set_value();
  }  // joins: the older search has finished by now
  std::lock_guard lock(inbox.mutex);
  EXPECT_EQ(std::set<int>(inbox.got.begin(), inbox.got.end()), (std::set<int>{2, 3, 4}));
  EXPECT_EQ(inbox.got.size(), 3u);
}

TEST(JobPool, ASupersededJobThatHasNotStartedNeverRuns) {
  Inbox inbox;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  bool second_ran = false;
  {
    JobPool pool(1);
    pool.submit({}, [open] {  // holds the only thread
      open.wait();
      return erase(1);
    }, inbox.sink());
    pool.submit("preview", [&] {
      second_ran = true;
      return erase(2);
    }, inbox.sink());
    pool.submit("preview", returning(3), inbox.sink());
    gate.set_value();
    inbox.wait_for(3);
  }
  EXPECT_FALSE(second_ran);
  EXPECT_EQ(inbox.got, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace zelvan::ui::detail
