// Tasks as they reach the runtime's services: background work, its key and its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::ui {
namespace {

// Runs background jobs at once and records their keys; refuses everything else.
class JobServices final : public testing::RefusingServices {
 public:
  void spawn(std::string key, detail::Job job, detail::Sink sink) override {
    keys.push_back(std::move(key));
    if (AnyMessage m = job()) sink(std::move(m));
  }

  std::vector<std::string> keys;
};

template <class M>
std::vector<M> run(Task<M> task, JobServices& services) {
  std::vector<M> sent;
  for (auto& op : task.ops)
    op(services, [&](AnyMessage m) { sent.push_back(*static_cast<const M*>(m.get())); });
  return sent;
}

TEST(BackgroundTasks, GoToThePoolWithTheirKeyAndSendWhatTheyGive) {
  JobServices services;
  auto twice = [](int n) { return 2 * n; };
  Task<int> all = Task<int>::batch({
      perform<int>([] { return 1; }, twice),
      perform_latest<int>("search", [] { return 2; }, twice),
      background<int>([] { return 5; }),
      Task<int>(in_background([] {})),
  });
  EXPECT_EQ(run(std::move(all), services), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(services.keys, (std::vector<std::string>{"", "search", "", ""}));
}

}  // namespace
}  // namespace zelvan::ui
