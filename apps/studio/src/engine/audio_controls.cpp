// The engine's sound controls: bus and master faders and mutes, and the headphone feed.
#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"

namespace zelvan::studio {

void Engine::set_bus_volume(std::size_t bus, float volume) {
  if (bus >= bus_count) return;
  shared_->state.lock()->bus_volume[bus] = volume;
}

void Engine::toggle_bus_mute(std::size_t bus) {
  if (bus >= bus_count) return;
  auto state = shared_->state.lock();
  state->bus_mute[bus] = !state->bus_mute[bus];
}

void Engine::set_master_volume(float volume) { shared_->state.lock()->master_volume = volume; }

void Engine::toggle_master_mute() {
  auto state = shared_->state.lock();
  state->master_mute = !state->master_mute;
}

Status Engine::set_headphones(bool enabled, MonitorSource source, float volume) {
  {
    auto state = shared_->state.lock();
    state->headphones_source = source;
    state->headphones_volume = volume;
  }
  // Started under the lock, so the mixer's next push waits for a feed that is playing.
  auto headphones = shared_->headphones.lock();
  if (!enabled) {
    headphones->reset();
    return ok_status();
  }
  if (*headphones) return ok_status();
  auto started = media_->start_headphones();
  if (!started) return std::move(started).error();
  *headphones = std::move(started).value();
  return ok_status();
}

}  // namespace zelvan::studio
