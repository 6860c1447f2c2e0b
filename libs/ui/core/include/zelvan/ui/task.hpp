#pragma once
// Tasks: what `update` asks the runtime to do besides changing the state. A task runs after
// `update` returns; the messages it produces come back through `update` like any other.
#include <chrono>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelvan/ui/node.hpp"

namespace zelvan::ui {

struct WindowId {
  std::uint64_t value = 0;
  friend auto operator<=>(const WindowId&, const WindowId&) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

enum class WindowMode : std::uint8_t { Windowed, Fullscreen };

namespace file_dialog {
struct Request;
}

struct WindowSettings {
  Size size{1024, 768};
  Size min_size{0, 0};  // the least the user may make it; 0 × 0: no limit beyond the toolkit's
  bool resizable = true;
  bool decorated = true;
  bool visible = true;
  // true: the window closes when the user asks; false: only a close-request event is sent
  // and the program decides.
  bool exit_on_close_request = true;
};

namespace detail {

// Delivers a message to the program's queue. Safe to call from any thread.
using Sink = std::function<void(AnyMessage)>;

// Background work: gives the message to send, or none.
using Job = std::function<AnyMessage()>;

// What tasks may do on the interface thread; implemented by the runtime.
class Services {
 public:
  // Runs `job` on the runtime's bounded pool of threads and sends its message to `sink`. A
  // job with a non-empty `key` supersedes the earlier jobs under that key: those not started
  // are dropped and the messages of those running are discarded.
  virtual void spawn(std::string key, Job job, Sink sink) = 0;
  // Asks the user for files or a folder without blocking the interface; `answer` gets the
  // chosen paths (none when cancelled), from any thread.
  virtual void choose_files(const file_dialog::Request& request,
                            std::function<void(std::vector<std::filesystem::path>)> answer) = 0;
  virtual void open_window(WindowId id, const WindowSettings& settings) = 0;
  virtual void close_window(WindowId id) = 0;
  virtual void set_window_mode(WindowId id, WindowMode mode) = 0;
  virtual void gain_focus(WindowId id) = 0;
  virtual void resize_window(WindowId id, Size size) = 0;
  virtual void write_clipboard(const std::string& text) = 0;
  virtual std::optional<std::string> read_clipboard() = 0;
  virtual void focus(const std::string& element_id) = 0;
  virtual void exit() = 0;

 protected:
  ~Services() = default;
};

using Op = std::function<void(Services&, const Sink&)>;

WindowId next_window_id();

}  // namespace detail

// A task that sends no message; converts into a task of any message type.
struct Effect {
  std::vector<detail::Op> ops;
};

template <class M>
class Task {
 public:
  Task() = default;
  Task(Effect effect) : ops(std::move(effect.ops)) {}

  static Task none() { return {}; }
  // Sends `message` back through `update` (after the current one).
  static Task done(M message) {
    Task t;
    t.ops.push_back([m = detail::erase(std::move(message))](detail::Services&,
                                                            const detail::Sink& sink) mutable {
      sink(std::move(m));  // a task runs once: the message goes on without a copy
    });
    return t;
  }
  static Task batch(std::vector<Task> tasks) {
    Task t;
    for (auto& task : tasks)
      for (auto& op : task.ops) t.ops.push_back(std::move(op));
    return t;
  }
  bool empty() const { return ops.empty(); }

  // Turns the messages of this task into another type (a component's task into the program's).
  template <class F>
  auto map(F f) && {
    using Out = std::invoke_result_t<F&, M&&>;
    auto shared = std::make_shared<F>(std::move(f));
    Task<Out> out;
    for (auto& op : ops) {
      out.ops.push_back([op = std::move(op), shared](detail::Services& services,
                                                     const detail::Sink& sink) {
        op(services, [sink, shared](AnyMessage m) {
          if (m) sink(detail::erase<Out>((*shared)(detail::take<M>(std::move(m)))));
        });
      });
    }
    return out;
  }
  // The same work with its messages dropped.
  Effect discard() && {
    Effect e;
    for (auto& op : ops)
      e.ops.push_back([op = std::move(op)](detail::Services& s, const detail::Sink&) {
        op(s, [](AnyMessage) {});
      });
    return e;
  }

  std::vector<detail::Op> ops;
};

namespace detail {
template <class M, class Work, class Then>
Task<M> spawn(std::string key, Work work, Then then) {
  Task<M> t;
  t.ops.push_back([key = std::move(key), work = std::move(work), then = std::move(then)](
                      Services& services, const Sink& sink) {
    services.spawn(key, [work, then]() mutable { return erase<M>(then(work())); }, sink);
  });
  return t;
}
}  // namespace detail

// Runs `work()` on the runtime's pool of threads and sends `then(result)` as one message.
template <class M, class Work, class Then>
Task<M> perform(Work work, Then then) {
  return detail::spawn<M>({}, std::move(work), std::move(then));
}
// Like `perform`, for work that a newer request replaces (a search as the user types, a
// preview of the latest choice): only the newest job under `key` sends its message.
template <class M, class Work, class Then>
Task<M> perform_latest(std::string key, Work work, Then then) {
  return detail::spawn<M>(std::move(key), std::move(work), std::move(then));
}
// Runs `work()`, which sends nothing, on the runtime's pool of threads (a save whose failure is
// only logged).
Effect in_background(std::function<void()> work);
// Runs `work()`, which returns the message itself, on the runtime's pool of threads.
template <class M, class Work>
Task<M> background(Work work) {
  return perform<M>(std::move(work), [](M m) { return m; });
}

namespace window {
// Opens a window; the id is known at once, the task sends it once the window is shown.
std::pair<WindowId, Task<WindowId>> open(WindowSettings settings);
Effect close(WindowId id);
Effect set_mode(WindowId id, WindowMode mode);
Effect gain_focus(WindowId id);
Effect resize(WindowId id, Size size);
}  // namespace window

namespace clipboard {
Effect write(std::string text);
// Sends `then(text)`, with no text when the clipboard holds none.
template <class M, class F>
Task<M> read(F then) {
  Task<M> t;
  t.ops.push_back([then = std::move(then)](detail::Services& services, const detail::Sink& sink) {
    sink(detail::erase<M>(then(services.read_clipboard())));
  });
  return t;
}
}  // namespace clipboard

// Gives the keyboard focus to the element with this id (a text input).
Effect focus(std::string element_id);
// Closes every window and ends the interface loop.
Effect exit();

}  // namespace zelvan::ui
