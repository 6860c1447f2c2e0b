#include "engine/mixer.hpp"

#include <pthread.h>
#include <thread>
#include <utility>

#include "engine/advance.hpp"
#include "engine/pacer.hpp"

namespace zelvan::studio {

Mixer::Mixer(std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), ramp_step_(2.0f / static_cast<float>(shared_->fps)) {}

void Mixer::tick() {
  TickWork work{shared_->now(), nullptr};
  advance(work);
  take_input_reports(work);
  publish(work);
}

void Mixer::advance(TickWork& work) {
  auto state = shared_->state.lock();
  work.stinger = advance_switching(*shared_, *state, work.start, ramp_step_);
}

void Mixer::take_input_reports(TickWork&) {
  auto inputs = shared_->inputs.lock();
  for (const auto& input : *inputs)
    if (input.runtime->take_end_notice()) shared_->events.lock()->push_back({EngineEventKind::End, input.id});
}

void Mixer::publish(TickWork&) { ++shared_->monitors.lock()->tick; }

void mixer_loop(const std::shared_ptr<Shared>& shared) {
  pthread_setname_np(pthread_self(), "mixer");
  Mixer mixer(shared);
  Pacer pacer(Pacer::period_of(shared->fps), std::chrono::steady_clock::now());
  while (shared->running.load(std::memory_order_relaxed)) {
    mixer.tick();
    const Pacer::Wait wait = pacer.next(std::chrono::steady_clock::now());
    if (wait.late) ++shared->stats.lock()->late_frames;
    std::this_thread::sleep_for(wait.sleep);
  }
}

}  // namespace zelvan::studio
