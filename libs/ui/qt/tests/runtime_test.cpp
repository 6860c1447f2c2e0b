// The application loop: queue, subscriptions, keyboard, tasks and windows.
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

#include "user_input.hpp"
#include "zelvan/ui/runtime.hpp"

namespace zelvan::ui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::key_click;
using testing::key_clicks;
using testing::wait;
using testing::wait_for;

// One message type for every test: a kind and whatever it carries.
struct M {
  std::string kind{};
  int n = 0;
  std::string text{};
  KeyEvent key{};
  WindowId window{};
  std::thread::id thread{};
  std::optional<std::string> clip{};
};

struct State {
  std::vector<M> seen;
  std::vector<std::thread::id> update_threads;
  bool ticking = true;
  std::vector<Clock::time_point> ticks;
  Clock::time_point other_at;
  WindowId main;
};

using Handler = std::function<Task<M>(State&, const M&)>;

// An application whose update records every message and then asks `handler`.
struct TestApp {
  explicit TestApp(Handler handler, WindowSettings window = {.size = {300, 200}})
      : app([] { return std::pair{State{}, Task<M>::none()}; },
            [handler](State& s, M m) {
              s.update_threads.push_back(std::this_thread::get_id());
              if (m.kind == "tick") s.ticks.push_back(Clock::now());
              s.seen.push_back(m);
              return handler ? handler(s, s.seen.back()) : Task<M>::none();
            },
            [](const State& s, WindowId) {
              return column<M>(text(std::to_string(s.seen.size())),
                               text_input<M>("", "").id("in").on_input([](const std::string& t) {
                                 return M{.kind = "typed", .text = t};
                               }))
                  .width(Fill);
            }) {
    app.window(window).title([](const State& s, WindowId) {
      return "seen " + std::to_string(s.seen.size());
    });
  }

  std::size_t count(std::string_view kind) const {
    std::size_t n = 0;
    for (auto& m : app.state().seen) n += m.kind == kind;
    return n;
  }
  const M* last(std::string_view kind) const {
    for (auto it = app.state().seen.rbegin(); it != app.state().seen.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
  QWidget* window() { return app.runtime().window_widget(app.runtime().windows().front()); }

  Application<State, M> app;
};

TEST(Runtime, MessagesFromManyThreadsAreHandledOnTheInterfaceThread) {
  TestApp t(nullptr);
  t.app.start();
  auto sender = t.app.sender();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([sender, i] {
      for (int j = 0; j < 250; ++j) sender.send(M{.kind = "add", .n = i});
    });
  for (auto& th : threads) th.join();
  ASSERT_TRUE(wait_for([&] { return t.count("add") == 1000; }, 5000));
  for (auto id : t.app.state().update_threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(t.window()->windowTitle(), "seen 1000");
}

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
  wait(150);
  t.app.sender().send(M{.kind = "other"});  // subscriptions are asked again here
  ASSERT_TRUE(wait_for([&] { return t.count("tick") >= 1; }, 2000));
  ASSERT_EQ(t.count("other"), 1u);
  // Restarting the timer for "other" would have put the first tick a whole period after it.
  EXPECT_LT(t.app.state().ticks.front() - t.app.state().other_at, 270ms);
  t.app.sender().send(M{.kind = "stop"});
  wait(50);
  std::size_t ticks = t.count("tick");
  wait(700);
  EXPECT_EQ(t.count("tick"), ticks);
}

TEST(Runtime, KeysReachTheProgramUnlessAFocusedInputTakesThem) {
  TestApp t([](State&, const M& m) {
    if (m.kind == "focus") return Task<M>(focus("in"));
    return Task<M>::none();
  });
  t.app.subscription([](const State&) {
    return on_key<M>([](const KeyEvent& e) -> std::optional<M> {
      if (e.kind != KeyEvent::Kind::Pressed) return std::nullopt;
      return M{.kind = "key", .key = e};
    });
  });
  t.app.start();
  QWidget* window = t.window();
  key_click(window, Qt::Key_Return);
  t.app.runtime().drain();
  ASSERT_EQ(t.count("key"), 1u);
  EXPECT_TRUE(t.last("key")->key.key.is(NamedKey::Enter));

  t.app.sender().send(M{.kind = "focus"});
  t.app.runtime().drain();
  QWidget* input = window->focusWidget();
  ASSERT_NE(input, nullptr);
  key_clicks(input, "ab");
  key_click(input, Qt::Key_Return);
  t.app.runtime().drain();
  EXPECT_EQ(t.count("key"), 1u);
  EXPECT_EQ(t.last("typed")->text, "ab");
}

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

TEST(Runtime, AWorkerRunsWhileSubscribedAndStopsWhenDropped) {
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
    ASSERT_TRUE(wait_for([&] { return t.count("beat") == 6; }, 5000));
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(stops, 2);
}

// A program's objects (windows, timers, workers) end with its loop, so none outlives the
// QApplication that run makes when there is none.
TEST(Runtime, RunEndsTheRuntimeWithItsLoop) {
  std::atomic<int> stops = 0;
  TestApp t([](State&, const M& m) -> Task<M> { return m.kind == "quit" ? exit() : Task<M>::none(); });
  t.app.subscription([&](const State&) {
    return worker<M>("waiter", [&](WorkerSink<M>, std::stop_token stop) {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      never.wait(lock, stop, [] { return false; });
      ++stops;
    });
  });
  QTimer::singleShot(0, [&] { t.app.sender().send(M{.kind = "quit"}); });
  int argc = 1;
  char name[] = "runtime_test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(t.app.run(argc, argv), 0);
  EXPECT_EQ(stops, 1) << "the worker was stopped before run returned";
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
}  // namespace zelvan::ui
