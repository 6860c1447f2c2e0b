#pragma once
// The steps (+1 next, −1 back, …) sent to a playlist or presentation loop: an unbounded queue
// with one receiver, the loop, and a sending end that the input's step() calls.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

class StepChannel {
 public:
  StepChannel() = default;
  StepChannel(const StepChannel&) = delete;
  StepChannel& operator=(const StepChannel&) = delete;
  // Closes the channel: later sends are dropped.
  ~StepChannel() {
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
  }

  // The sending end; the channel counts as closed once every copy of it is gone.
  InputRuntime::StepSender sender() {
    auto end = std::make_shared<SendingEnd>(state_);
    return [end](std::int32_t step) { end->send(step); };
  }

  struct Received {
    std::optional<std::int32_t> step;  // none: nothing came in time
    bool closed = false;               // no sender is left and nothing is queued
  };
  // The oldest queued step, waiting up to `timeout` for one (0: only looks).
  Received receive(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, timeout, [&] { return !state_->steps.empty() || state_->senders == 0; });
    if (state_->steps.empty()) return {std::nullopt, state_->senders == 0};
    const std::int32_t step = state_->steps.front();
    state_->steps.pop_front();
    return {step, false};
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::int32_t> steps;  // guarded by mutex
    int senders = 0;                 // live sending ends; guarded by mutex
    bool receiver_gone = false;      // guarded by mutex
  };
  // One per sender(): closes its share of the channel when the last copy of the sender goes.
  struct SendingEnd {
    explicit SendingEnd(std::shared_ptr<State> state) : state(std::move(state)) {
      std::lock_guard lock(this->state->mutex);
      ++this->state->senders;
    }
    ~SendingEnd() {
      {
        std::lock_guard lock(state->mutex);
        --state->senders;
      }
      state->changed.notify_all();
    }
    SendingEnd(const SendingEnd&) = delete;
    SendingEnd& operator=(const SendingEnd&) = delete;
    void send(std::int32_t step) {
      {
        std::lock_guard lock(state->mutex);
        if (state->receiver_gone) return;
        state->steps.push_back(step);
      }
      state->changed.notify_all();
    }
    std::shared_ptr<State> state;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Installs a fresh channel's sender in the input for the life of a loop, and takes it out again
// when the loop ends (a step sent after that is lost).
class InstalledSteps {
 public:
  explicit InstalledSteps(InputRuntime& input) : input_(input) { input_.set_step_sender(channel_.sender()); }
  ~InstalledSteps() { input_.set_step_sender(std::nullopt); }
  InstalledSteps(const InstalledSteps&) = delete;
  InstalledSteps& operator=(const InstalledSteps&) = delete;
  StepChannel::Received receive(std::chrono::milliseconds timeout) { return channel_.receive(timeout); }

 private:
  StepChannel channel_;
  InputRuntime& input_;
};

}  // namespace zelvan::media
