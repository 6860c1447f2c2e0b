#pragma once
// Slow work kept off the interface thread: the font list, the library scan, a data load and a
// sequence export each run on a detached thread of their own and hand their one result back
// over a one-shot channel. A job whose function throws (running out of memory too) ends
// without a value, and its receiver gets the error "worker stopped" instead, so the program
// carries on; only a thread that cannot be made at all ends it.
//
// Threads: `background` may be called from any thread. A `Job` is one receiver: `wait` and
// `on_done` are called once, from one thread. The job's function runs on its own thread and
// must work on copies (it never sees `App`).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zelvan/base/result.hpp"

namespace zelvan::titles {

inline constexpr std::string_view worker_stopped = "worker stopped";

namespace detail {

// Runs `work` on a new detached thread with the default stack; a thread that cannot be made
// ends the program.
void start_detached(std::function<void()> work);

template <class T>
struct Channel {
  std::mutex mutex;
  std::condition_variable ready;
  std::optional<Result<T>> outcome;                 // guarded by mutex
  std::function<void(Result<T>)> then;              // guarded by mutex
  bool taken = false;                               // guarded by mutex

  // Hands the outcome to the waiting receiver; a second delivery is ignored.
  void deliver(Result<T> result) {
    std::function<void(Result<T>)> to_call;
    {
      std::lock_guard lock(mutex);
      if (outcome || taken) return;
      if (!then) {
        outcome.emplace(std::move(result));
        ready.notify_all();
        return;
      }
      taken = true;
      to_call = std::move(then);
    }
    to_call(std::move(result));
  }
};

// The sending end, owned by the job's thread: dropped without a value, it sends
// "worker stopped".
template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<Channel<T>> channel) : channel_(std::move(channel)) {}
  Sender(Sender&& other) noexcept = default;
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  Sender& operator=(Sender&&) = delete;
  ~Sender() {
    if (channel_) channel_->deliver(Error(std::string(worker_stopped)));
  }
  void send(T value) && {
    auto channel = std::move(channel_);
    channel->deliver(std::move(value));
  }

 private:
  std::shared_ptr<Channel<T>> channel_;
};

}  // namespace detail

// The receiving end of a job: completes once, with the function's value or "worker stopped".
template <class T>
class Job {
 public:
  explicit Job(std::shared_ptr<detail::Channel<T>> channel) : channel_(std::move(channel)) {}

  // Blocks until the job has ended (tests and benchmarks; the interface uses on_done).
  Result<T> wait() && {
    std::unique_lock lock(channel_->mutex);
    channel_->ready.wait(lock, [&] { return channel_->outcome.has_value(); });
    channel_->taken = true;
    return std::move(*channel_->outcome);
  }

  // Calls `then` once with the outcome: at once when the job has already ended, otherwise on
  // the job's thread when it ends.
  void on_done(std::function<void(Result<T>)> then) && {
    std::unique_lock lock(channel_->mutex);
    if (channel_->outcome) {
      Result<T> outcome = std::move(*channel_->outcome);
      channel_->outcome.reset();
      channel_->taken = true;
      lock.unlock();
      then(std::move(outcome));
      return;
    }
    channel_->then = std::move(then);
  }

 private:
  std::shared_ptr<detail::Channel<T>> channel_;
};

// Starts `function` on a thread of its own and returns the job that receives its value.
template <class F>
auto background(F function) -> Job<std::invoke_result_t<F&>> {
  using T = std::invoke_result_t<F&>;
  auto channel = std::make_shared<detail::Channel<T>>();
  detail::start_detached([sender = std::make_shared<detail::Sender<T>>(channel),
                          function = std::move(function)]() mutable {
    try {
      std::move(*sender).send(function());
    } catch (...) {
      // The sender, dropped with the thread's closure, reports "worker stopped".
    }
  });
  return Job<T>(std::move(channel));
}

}  // namespace zelvan::titles
