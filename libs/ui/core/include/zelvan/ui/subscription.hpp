#pragma once
// Subscriptions: the event sources a program wants while its state is what it is. The runtime
// asks for them after every batch of messages and starts or stops sources to match; a timer
// that stays (same id and period) keeps its phase.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "zelvan/ui/keyboard.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::ui {
namespace detail {

struct TimerSource {
  std::string id;
  std::chrono::milliseconds period{0};
  AnyMessage message;
};

struct Sources {
  std::vector<TimerSource> timers;
  // Each gives a message for an event, or nothing.
  std::vector<std::function<AnyMessage(const KeyEvent&)>> keyboard;
  std::vector<std::function<AnyMessage(WindowId)>> close_requested;
  std::vector<std::function<AnyMessage(WindowId)>> closed;
};

// Erases the result of `f`, which may be a message or an optional message.
template <class M, class F, class Arg>
AnyMessage call_erased(F& f, const Arg& arg) {
  using R = std::invoke_result_t<F&, const Arg&>;
  if constexpr (std::is_same_v<R, std::optional<M>>) {
    auto m = f(arg);
    return m ? erase<M>(std::move(*m)) : AnyMessage{};
  } else {
    return erase<M>(f(arg));
  }
}

}  // namespace detail

template <class M>
class Subscription {
 public:
  static Subscription none() { return {}; }
  static Subscription batch(std::vector<Subscription> parts) {
    Subscription s;
    for (auto& p : parts) {
      auto& d = s.sources;
      for (auto& t : p.sources.timers) d.timers.push_back(std::move(t));
      for (auto& k : p.sources.keyboard) d.keyboard.push_back(std::move(k));
      for (auto& c : p.sources.close_requested) d.close_requested.push_back(std::move(c));
      for (auto& c : p.sources.closed) d.closed.push_back(std::move(c));
    }
    return s;
  }
  detail::Sources sources;
};

// Sends `message` every `period` while subscribed under this id.
template <class M>
Subscription<M> every(std::string id, std::chrono::milliseconds period, M message) {
  Subscription<M> s;
  s.sources.timers.push_back({std::move(id), period, detail::erase(std::move(message))});
  return s;
}

// Keyboard events of every window that no focused text input took. `f(event)` gives a
// message or an optional message.
template <class M, class F>
Subscription<M> on_key(F f) {
  Subscription<M> s;
  s.sources.keyboard.push_back(
      [f = std::move(f)](const KeyEvent& e) mutable { return detail::call_erased<M>(f, e); });
  return s;
}

namespace detail {
template <class M, class F>
Subscription<M> on_window_event(std::vector<std::function<AnyMessage(WindowId)>> Sources::*list,
                                F f) {
  Subscription<M> s;
  (s.sources.*list).push_back(
      [f = std::move(f)](WindowId id) mutable { return call_erased<M>(f, id); });
  return s;
}
}  // namespace detail

// The user asked to close a window (sent for windows opened with exit_on_close_request off).
template <class M, class F>
Subscription<M> on_close_requested(F f) {
  return detail::on_window_event<M>(&detail::Sources::close_requested, std::move(f));
}

// A window has closed.
template <class M, class F>
Subscription<M> on_window_closed(F f) {
  return detail::on_window_event<M>(&detail::Sources::closed, std::move(f));
}

}  // namespace zelvan::ui
