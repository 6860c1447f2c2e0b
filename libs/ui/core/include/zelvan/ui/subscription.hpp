#pragma once
// Subscriptions: the event sources a program wants while its state is what it is. The runtime
// asks for them after every batch of messages and starts or stops sources to match; a timer
// that stays (same id and period) keeps its phase, and a worker that stays (same id) keeps
// running.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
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

// A function run on a thread of its own; it posts messages through the sink and returns soon
// after its stop is requested.
struct WorkerSource {
  std::string id;
  std::function<void(const Sink&, std::stop_token)> run;
};

struct Sources {
  std::vector<TimerSource> timers;
  std::vector<WorkerSource> workers;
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
      for (auto& w : p.sources.workers) d.workers.push_back(std::move(w));
      for (auto& k : p.sources.keyboard) d.keyboard.push_back(std::move(k));
      for (auto& c : p.sources.close_requested) d.close_requested.push_back(std::move(c));
      for (auto& c : p.sources.closed) d.closed.push_back(std::move(c));
    }
    return s;
  }

  // Turns the messages of these sources into another type (a component's subscription into
  // the program's). Ids stay as they are: a component's ids must not clash with the program's.
  template <class F>
  auto map(F f) && {
    using Out = std::invoke_result_t<F&, M&&>;
    auto shared = std::make_shared<F>(std::move(f));
    auto convert = [shared](AnyMessage m) -> AnyMessage {
      return m ? detail::erase<Out>((*shared)(detail::take<M>(std::move(m)))) : AnyMessage{};
    };
    Subscription<Out> out;
    auto& d = out.sources;
    for (auto& t : sources.timers)
      d.timers.push_back({std::move(t.id), t.period, convert(std::move(t.message))});
    for (auto& w : sources.workers)
      d.workers.push_back({std::move(w.id), [run = std::move(w.run), convert](
                                                const detail::Sink& sink, std::stop_token stop) {
                             run([sink, convert](AnyMessage m) { sink(convert(std::move(m))); },
                                 std::move(stop));
                           }});
    for (auto& k : sources.keyboard)
      d.keyboard.push_back([k = std::move(k), convert](const KeyEvent& e) { return convert(k(e)); });
    auto windows = [&](auto& from, auto& to) {
      for (auto& h : from)
        to.push_back([h = std::move(h), convert](WindowId id) { return convert(h(id)); });
    };
    windows(sources.close_requested, d.close_requested);
    windows(sources.closed, d.closed);
    return out;
  }

  detail::Sources sources;
};

// What a worker posts its messages through. Safe to use from any thread; a message posted
// after the runtime has ended goes nowhere.
template <class M>
class WorkerSink {
 public:
  explicit WorkerSink(detail::Sink sink) : sink_(std::move(sink)) {}
  void post(M message) const { sink_(detail::erase(std::move(message))); }

 private:
  detail::Sink sink_;
};

// Runs `f(sink, stop)` on a thread of its own from the first time the subscriptions hold this
// id until they no longer do (or the program ends): then the stop is requested and the thread
// joined, so `f` must return soon after `stop.stop_requested()`. While the id stays, the
// worker keeps running with the function it started with. For readers of devices and
// sockets, and for polling.
template <class M, class F>
  requires std::is_invocable_v<F&, WorkerSink<M>, std::stop_token>
Subscription<M> worker(std::string id, F f) {
  Subscription<M> s;
  s.sources.workers.push_back(
      {std::move(id), [f = std::move(f)](const detail::Sink& sink, std::stop_token stop) mutable {
         f(WorkerSink<M>(sink), std::move(stop));
       }});
  return s;
}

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
