// What `update` asks of the runtime: tasks (background work, the clipboard, the end) and
// windows, with messages moved all the way.
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "runtime_test_app.hpp"
#include "user_input.hpp"

namespace zelvan::ui::testing {
namespace {

std::atomic<bool> background_work_done = false;

TEST(Runtime, TasksRunJobsOnTheirOwnThreadAndUseTheClipboard) {
  TestApp t([](State&, const M& m) -> Task<M> {
    if (m.kind == "work")
      return perform<M>([] { return std::this_thread::get_id(); },
                        [](std::thread::id id) { return M{.kind = "worked", .thread = id}; });
    if (m.kind == "copy")
      return Task<M>::batch({clipboard::write("Zelvan ✓"),
                             clipboard::read<M>([](std::optional<std::string> s) {
                               return M{.kind = "pasted", .clip = s};
                             })});
    if (m.kind == "quit") return exit();
    if (m.kind == "ping") return Task<M>::done(M{.kind = "echo", .n = m.n});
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
  t.app.runtime().drain();
  EXPECT_EQ(t.count("never"), 0u);
  sender.send(M{.kind = "quit"});
  t.app.runtime().drain();
  EXPECT_TRUE(t.app.runtime().exit_requested());
  EXPECT_TRUE(t.app.runtime().windows().empty());
}

TEST(Runtime, WindowsOpenCloseAndLeaveClosingToTheProgram) {
  TestApp t(
      [](State& s, const M& m) -> Task<M> {
        if (m.kind == "open") {
          auto [id, task] = window::open({.size = {200, 100}});
          return std::move(task).map([](WindowId w) { return M{.kind = "opened", .window = w}; });
        }
        if (m.kind == "full") return window::set_mode(m.window, WindowMode::Fullscreen);
        if (m.kind == "close") return window::close(m.window);
        if (m.kind == "asked") return Task<M>::none();  // the program keeps the window open
        (void)s;
        return Task<M>::none();
      },
      {.size = {300, 200}, .exit_on_close_request = false});
  t.app.subscription([](const State&) {
    return Subscription<M>::batch(
        {on_close_requested<M>([](WindowId id) { return M{.kind = "asked", .window = id}; }),
         on_window_closed<M>([](WindowId id) { return M{.kind = "closed", .window = id}; })});
  });
  t.app.start();
  WindowId main = t.app.runtime().windows().front();
  t.app.sender().send(M{.kind = "open"});
  ASSERT_TRUE(wait_for([&] { return t.count("opened") == 1; }, 2000));
  WindowId second = t.last("opened")->window;
  EXPECT_EQ(t.app.runtime().windows().size(), 2u);
  EXPECT_EQ(t.app.runtime().window_widget(second)->windowTitle(),
            QString::fromStdString("seen " + std::to_string(t.app.state().seen.size())));

  t.app.runtime().window_widget(main)->close();
  ASSERT_TRUE(wait_for([&] { return t.count("asked") == 1; }, 2000));
  EXPECT_EQ(t.last("asked")->window, main);
  EXPECT_NE(t.app.runtime().window_widget(main), nullptr);

  t.app.sender().send(M{.kind = "full", .window = second});
  t.app.runtime().drain();
  EXPECT_TRUE(t.app.runtime().window_widget(second)->isFullScreen());

  t.app.sender().send(M{.kind = "close", .window = second});
  ASSERT_TRUE(wait_for([&] { return t.count("closed") == 1; }, 2000));
  EXPECT_EQ(t.last("closed")->window, second);
  EXPECT_EQ(t.app.runtime().windows(), std::vector<WindowId>{main});
  EXPECT_FALSE(t.app.runtime().exit_requested());

  t.app.sender().send(M{.kind = "close", .window = main});
  ASSERT_TRUE(wait_for([&] { return t.app.runtime().exit_requested(); }, 2000));
}

// Counts the copies made of it; messages may hold large payloads.
struct Counted {
  static inline std::atomic<int> copies = 0;
  int n = 0;
  Counted(int value) : n(value) {}
  Counted(const Counted& other) : n(other.n) { ++copies; }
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
  Counted::copies = 0;
  app.sender().send(Wrapped{Counted(1)});
  ASSERT_TRUE(wait_for([&] { return seen.size() == 3; }, 5000));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Counted::copies, 0);
}

}  // namespace
}  // namespace zelvan::ui::testing
