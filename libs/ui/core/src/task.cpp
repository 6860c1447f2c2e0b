/*
 * Wraps requests about windows, the clipboard, focus and background jobs as operations that do
 * nothing until run with services and a sink. Arguments are captured by value, so an operation can
 * outlive the call that made it.
 */
#include "zelvan/ui/task.hpp"

#include <atomic>

namespace zelvan::ui {
namespace {

Effect effect(detail::Op op) {
  Effect e;
  e.ops.push_back(std::move(op));
  return e;
}

}  // namespace

WindowId detail::next_window_id() {
  // Atomic so that threads can draw ids at once; the first is 1.
  static std::atomic<std::uint64_t> counter{0};
  return WindowId{++counter};
}

namespace window {
std::pair<WindowId, Task<WindowId>> open(WindowSettings settings) {
  // The id is drawn now, so the caller can store it before the task runs and the window exists.
  WindowId id = detail::next_window_id();
  Task<WindowId> task;
  task.ops.push_back([id, settings](detail::Services& s, const detail::Sink& sink) {
    s.open_window(id, settings);
    sink(detail::erase(id));
  });
  return {id, std::move(task)};
}
Effect close(WindowId id) {
  return effect([id](detail::Services& s, const detail::Sink&) { s.close_window(id); });
}
Effect set_mode(WindowId id, WindowMode mode) {
  return effect([id, mode](detail::Services& s, const detail::Sink&) { s.set_window_mode(id, mode); });
}
Effect gain_focus(WindowId id) {
  return effect([id](detail::Services& s, const detail::Sink&) { s.gain_focus(id); });
}
Effect resize(WindowId id, Size size) {
  return effect([id, size](detail::Services& s, const detail::Sink&) { s.resize_window(id, size); });
}
}  // namespace window

Effect clipboard::write(std::string text) {
  return effect([text = std::move(text)](detail::Services& s, const detail::Sink&) {
    s.write_clipboard(text);
  });
}

Effect focus(std::string element_id) {
  return effect([id = std::move(element_id)](detail::Services& s, const detail::Sink&) {
    s.focus(id);
  });
}

Effect in_background(std::function<void()> work) {
  return effect([work = std::move(work)](detail::Services& s, const detail::Sink& sink) {
    // By the rules of `JobPool`, an empty key is never superseded and an empty message is not
    // delivered.
    s.spawn({}, [work] { work(); return AnyMessage{}; }, sink);
  });
}

Effect exit() {
  return effect([](detail::Services& s, const detail::Sink&) { s.exit(); });
}

}  // namespace zelvan::ui
