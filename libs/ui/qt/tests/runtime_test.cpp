// The application loop: messages from any thread, the keyboard, windows, and the end of the
// loop.
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <thread>

#include "runtime_test_app.hpp"
#include "user_input.hpp"

namespace zelvan::ui::testing {
namespace {

// Drives the whole loop from outside, by sender, by key events and by closing windows, and checks
// what reaches update and what becomes of the windows. The first three tests call start and pump
// the loop themselves, with wait_for or drain; the last hands control to run, which comes back
// only once an exit is asked for. Subscriptions turn key and window events into messages, so those
// take the same path through update as the ones sent directly.
TEST(Runtime, MessagesFromManyThreadsAreHandledOnTheInterfaceThread) {
  TestApp t(nullptr);
  t.app.start();
  auto sender = t.app.sender();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([sender, i] {
      // Each thread works on its own copy of the sender; four threads with 250 messages each give
      // the 1000 awaited below.
      for (int j = 0; j < 250; ++j) sender.send(M{.kind = "add", .n = i});
    });
  // All threads are joined before the loop is pumped, so send has to queue its message and return
  // without waiting for update.
  for (auto& th : threads) th.join();
  ASSERT_TRUE(wait_for([&] { return t.count("add") == 1000; }, 5000));
  for (auto id : t.app.state().update_threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(t.window()->windowTitle(), "seen 1000");
}

TEST(Runtime, KeysReachTheProgramUnlessAFocusedInputTakesThem) {
  TestApp t([](State&, const M& m) {
    if (m.kind == "focus") return Task<M>(focus("in"));
    return Task<M>::none();
  });
  t.app.subscription([](const State&) {
    return on_key<M>([](const KeyEvent& e) -> std::optional<M> {
      // Returning no value sends no message; without this a key's release would count as a second
      // "key".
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
  // Still the one from before the focus moved: the input took a, b and also Return.
  EXPECT_EQ(t.count("key"), 1u);
  EXPECT_EQ(t.last("typed")->text, "ab");
}

TEST(Runtime, WindowsOpenCloseAndLeaveClosingToTheProgram) {
  TestApp t(
      [](State& s, const M& m) -> Task<M> {
        if (m.kind == "open") {
          auto [id, task] = window::open({.size = {200, 100}});
          // The window id is passed on through the task's result, so the program learns of it in
          // "opened".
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

  // Closing the widget stands for the user's request. With exit_on_close_request off it only
  // produces "asked", and the window must still exist afterwards.
  t.app.runtime().window_widget(main)->close();
  ASSERT_TRUE(wait_for([&] { return t.count("asked") == 1; }, 2000));
  EXPECT_EQ(t.last("asked")->window, main);
  EXPECT_NE(t.app.runtime().window_widget(main), nullptr);

  t.app.sender().send(M{.kind = "full", .window = second});
  t.app.runtime().drain();
  EXPECT_TRUE(t.app.runtime().window_widget(second)->isFullScreen());

  // A close that the program itself asks for does remove the window and reports "closed". The loop
  // goes on, since the main window is still open.
  t.app.sender().send(M{.kind = "close", .window = second});
  ASSERT_TRUE(wait_for([&] { return t.count("closed") == 1; }, 2000));
  EXPECT_EQ(t.last("closed")->window, second);
  EXPECT_EQ(t.app.runtime().windows(), std::vector<WindowId>{main});
  EXPECT_FALSE(t.app.runtime().exit_requested());

  // No exit task is returned here: closing the last window is what requests the end.
  t.app.sender().send(M{.kind = "close", .window = main});
  ASSERT_TRUE(wait_for([&] { return t.app.runtime().exit_requested(); }, 2000));
}

// A program's objects (windows, timers, workers) end with its loop, so none outlives the
// QApplication that run makes when there is none.
TEST(Runtime, RunEndsTheRuntimeWithItsLoop) {
  // Declared before the application so that it outlives the worker that increments it.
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
  // run blocks, so the message has to be arranged beforehand; the zero timer fires once the loop
  // is turning.
  QTimer::singleShot(0, [&] { t.app.sender().send(M{.kind = "quit"}); });
  // QApplication keeps referring to argc and argv, so they must live as long as it does.
  int argc = 1;
  char name[] = "runtime_test";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(t.app.run(argc, argv), 0);
  // The application object still exists at this point, so it is run, not the destructor, that must
  // have stopped and joined the worker.
  EXPECT_EQ(stops, 1) << "the worker was stopped before run returned";
}

}  // namespace
}  // namespace zelvan::ui::testing
