#pragma once
// The application loop: one interface thread owns the state; every event becomes one message;
// `update` changes the state and may return a task; then each open window's view is rebuilt and
// reconciled, and the subscriptions are brought up to date. Messages are moved from the queue
// into `update`, never copied. The tasks' background work runs on a pool of a few threads; each
// worker subscription has a thread of its own; both end with the runtime.
//
//   ui::Application<State, Message> app(
//       [] { return std::pair{State{}, ui::Task<Message>::none()}; },  // boot
//       [](State& s, Message m) { return handle(s, std::move(m)); },   // update
//       [](const State& s, ui::WindowId id) { return view(s, id); });  // view
//   app.title([](const State&, ui::WindowId) { return std::string("Zelvan"); })
//      .subscription([](const State& s) { return ui::every<Message>("tick", 33ms, Tick{}); })
//      .window({.size = {1500, 940}});
//   return app.run(argc, argv);
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvan/ui/element.hpp"
#include "zelvan/ui/subscription.hpp"
#include "zelvan/ui/task.hpp"
#include "zelvan/ui/theme.hpp"

class QWidget;

namespace zelvan::ui {

struct Settings {
  float default_text_size = 16;
  bool antialiasing = true;
};

namespace detail {

// The typed program as the runtime sees it.
class Program {
 public:
  // Takes the message over: it is moved into the program's `update`, never copied.
  virtual std::vector<Op> update(AnyMessage message) = 0;
  virtual NodePtr view(WindowId window) = 0;
  virtual std::string title(WindowId window) = 0;
  virtual Sources subscription() = 0;

 protected:
  ~Program() = default;
};

// The Qt side of the loop. Lives on the interface thread; only `sink()` may be used elsewhere.
class Runtime {
 public:
  Runtime(Program& program, const Settings& settings, const Theme& theme);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  void run(std::vector<Op> ops);
  // Thread-safe: queues a message; the interface thread handles it soon after.
  Sink sink() const;
  // Rebuilds every window's view and the subscriptions.
  void refresh();
  int exec();

  bool exit_requested() const;
  std::vector<WindowId> windows() const;
  QWidget* window_widget(WindowId id) const;
  // The widget of the element with this id in that window's view, for tests; none when absent.
  QWidget* widget_by_id(WindowId window, std::string_view id) const;
  // Handles the queued messages now (tests use this instead of an event loop).
  void drain();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace detail

// Sends messages into a running application from any thread.
template <class M>
class Sender {
 public:
  explicit Sender(detail::Sink sink) : sink_(std::move(sink)) {}
  void send(M message) const { sink_(detail::erase(std::move(message))); }

 private:
  detail::Sink sink_;
};

template <class State, class Message>
class Application final : private detail::Program {
 public:
  using Boot = std::function<std::pair<State, Task<Message>>()>;
  using Update = std::function<Task<Message>(State&, Message)>;
  using View = std::function<Element<Message>(const State&, WindowId)>;
  using Title = std::function<std::string(const State&, WindowId)>;
  using Subscribe = std::function<Subscription<Message>(const State&)>;

  Application(Boot boot, Update update, View view)
      : boot_(std::move(boot)), update_(std::move(update)), view_(std::move(view)) {}

  Application& title(Title f) {
    title_ = std::move(f);
    return *this;
  }
  Application& subscription(Subscribe f) {
    subscribe_ = std::move(f);
    return *this;
  }
  Application& theme(Theme theme) {
    theme_ = std::move(theme);
    return *this;
  }
  Application& settings(Settings settings) {
    settings_ = settings;
    return *this;
  }
  // Opens one window at start (single-window programs); its id goes to the views.
  Application& window(WindowSettings settings) {
    first_window_ = settings;
    return *this;
  }

  // Boots the state and opens the first windows. Needs a QApplication.
  void start() {
    runtime_ = std::make_unique<detail::Runtime>(static_cast<detail::Program&>(*this), settings_, theme_);
    auto [state, task] = boot_();
    state_.emplace(std::move(state));
    std::vector<detail::Op> ops;
    if (first_window_) {
      for (auto& op : std::move(window::open(*first_window_).second).discard().ops)
        ops.push_back(std::move(op));
    }
    for (auto& op : task.ops) ops.push_back(std::move(op));
    runtime_->run(std::move(ops));
    runtime_->refresh();
  }
  // Makes the QApplication when there is none, starts and runs the loop until exit, and ends
  // the runtime before returning (the state stays).
  int run(int& argc, char** argv);

  const State& state() const { return *state_; }
  detail::Runtime& runtime() { return *runtime_; }
  Sender<Message> sender() const { return Sender<Message>(runtime_->sink()); }

 private:
  std::vector<detail::Op> update(AnyMessage message) override {
    return std::move(update_(*state_, detail::take<Message>(std::move(message))).ops);
  }
  detail::NodePtr view(WindowId window) override {
    return view_(*state_, window).take();
  }
  std::string title(WindowId window) override {
    return title_ ? title_(*state_, window) : std::string();
  }
  detail::Sources subscription() override {
    return subscribe_ ? std::move(subscribe_(*state_).sources) : detail::Sources{};
  }

  Boot boot_;
  Update update_;
  View view_;
  Title title_;
  Subscribe subscribe_;
  Theme theme_ = zelvan_theme();
  Settings settings_;
  std::optional<WindowSettings> first_window_;
  std::optional<State> state_;
  std::unique_ptr<detail::Runtime> runtime_;
};

namespace detail {
// Runs `start` inside a QApplication made here when none exists; returns the loop's exit code.
int run_with_application(int& argc, char** argv, const std::function<void()>& start,
                         const std::function<int()>& exec);
}  // namespace detail

// The runtime (windows, timers, workers) ends with the loop: its Qt objects belong to the
// QApplication, which may be the one made for this run and gone when run returns.
template <class State, class Message>
int Application<State, Message>::run(int& argc, char** argv) {
  return detail::run_with_application(argc, argv, [this] { start(); }, [this] {
    const int code = runtime_->exec();
    runtime_.reset();
    return code;
  });
}

}  // namespace zelvan::ui
