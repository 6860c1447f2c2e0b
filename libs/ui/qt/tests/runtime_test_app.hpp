#pragma once
// The application the runtime tests drive: it records every message it is sent, shows their
// count, and asks a handler of each test what to do with them.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "zelvan/ui/runtime.hpp"

namespace zelvan::ui::testing {

using Clock = std::chrono::steady_clock;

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

}  // namespace zelvan::ui::testing

// Compiled once, in runtime_test_app.cpp, for the test files that share the application.
extern template class zelvan::ui::Application<zelvan::ui::testing::State, zelvan::ui::testing::M>;

namespace zelvan::ui::testing {

// An application whose update records every message and then asks `handler`.
struct TestApp {
  explicit TestApp(Handler handler, WindowSettings window = {.size = {300, 200}});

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

}  // namespace zelvan::ui::testing
