// The vision-mixer controls: preview, takes, the T-bar, overlays, stingers, fade to black and
// the event list, and the copy of that state for the interface. They only change the shared state and start or pause media; the
// mixer advances transitions, stingers and fades at its ticks.
#include <utility>

#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"
#include "engine/take.hpp"

namespace zelvan::studio {
namespace {

void play_media(Shared& shared, std::optional<std::uint64_t> id) {
  if (!id) return;
  if (auto runtime = shared.runtime(*id)) runtime->play();
}

// Program and preview can be swapped: there is a preview and it is not already program.
bool takeable(const EngineState& state) { return state.preview && state.program != state.preview; }

}  // namespace

void Engine::set_preview(std::uint64_t id) {
  {
    auto inputs = shared_->inputs.lock();
    const Input* input = find_input(*inputs, id);
    if (input && sound_only(input->config->kind)) return;
  }
  shared_->state.lock()->preview = id;
}

void Engine::transition(TransitionKind kind, std::chrono::nanoseconds duration) {
  auto state = shared_->state.lock();
  if (auto running = std::exchange(state->transition, std::nullopt)) {
    finish(*shared_, *state, running->from, running->to);
    return;
  }
  if (state->stinger || !takeable(*state)) return;
  state->tbar.reset();
  play_media(*shared_, state->preview);
  if (kind != TransitionKind::Cut && duration != duration.zero()) {
    state->transition = Transition{state->program, shared_->now(), duration, *state->preview, kind};
  } else {
    finish(*shared_, *state, state->program, *state->preview);
  }
}

void Engine::set_tbar(float position) {
  auto state = shared_->state.lock();
  if (state->transition || state->stinger || !takeable(*state)) return;
  if (position >= 0.999f) {
    finish(*shared_, *state, state->program, *state->preview);
  } else if (position <= 0.001f) {
    state->tbar.reset();
  } else {
    if (!state->tbar) play_media(*shared_, state->preview);  // the bar just left its rest
    state->tbar = position;
  }
}

void Engine::toggle_overlay(std::size_t slot, std::uint64_t id) {
  if (slot >= slot_count) return;
  {
    auto state = shared_->state.lock();
    OverlaySlot& overlay = state->overlays[slot];
    if (overlay.input == id && overlay.on) {
      overlay.on = false;  // the mixer fades it out and then empties the slot
      return;
    }
    if (overlay.input != id) overlay.alpha = 0.0f;  // a new input fades in from nothing
    overlay.input = id;
    overlay.on = true;
  }
  play_media(*shared_, id);
}

void Engine::overlay_off(std::size_t slot) {
  if (slot >= slot_count) return;
  shared_->state.lock()->overlays[slot].on = false;
}

void Engine::set_stinger(std::size_t slot, std::optional<StingerConfig> config) {
  if (slot >= slot_count) return;
  // The clip is opened before the slot is locked, so that a slow start never holds up the
  // mixer, which looks at the slot of a running stinger at every tick.
  std::optional<StingerSlot> loaded;
  if (config) {
    auto runtime = media_->start_input(media::SourceKind::File{config->path, false}, shared_->width, shared_->height);
    loaded = StingerSlot{std::move(*config), std::move(runtime)};
  }
  std::optional<StingerSlot> old;
  {
    auto stingers = shared_->stingers.lock();
    old = std::exchange((*stingers)[slot], std::move(loaded));
  }
  if (old) old->runtime->stop();
}

void Engine::play_stinger(std::size_t slot) {
  if (slot >= slot_count) return;
  std::shared_ptr<MediaInput> clip;
  {
    auto stingers = shared_->stingers.lock();
    if (!(*stingers)[slot]) return;
    clip = (*stingers)[slot]->runtime;
  }
  std::optional<std::uint64_t> from;
  std::uint64_t to = 0;
  {
    auto state = shared_->state.lock();
    if (state->stinger || state->transition || !takeable(*state)) return;
    from = state->program;
    to = *state->preview;
  }
  clip->restart();
  clip->play();
  play_media(*shared_, to);
  shared_->state.lock()->stinger = StingerRun{from, shared_->now(), slot, to, false};
}

void Engine::toggle_ftb() {
  auto state = shared_->state.lock();
  state->ftb = !state->ftb;
}

std::vector<EngineEvent> Engine::take_events() { return std::exchange(*shared_->events.lock(), {}); }

MixerState Engine::mixer_state() const {
  MixerState out;
  {
    const auto state = shared_->state.lock();
    static_cast<SwitchingState&>(out) = *state;
    if (const auto& running = state->transition)
      out.transition = MixerState::Transition{running->from, running->to, running->kind,
                                              progress(*running, shared_->now())};
    if (const auto& running = state->stinger)
      out.stinger = MixerState::Stinger{running->from, running->to, running->slot, running->cut_done};
  }
  {
    const auto stingers = shared_->stingers.lock();
    for (std::size_t slot = 0; slot < slot_count; ++slot)
      if (const auto& loaded = (*stingers)[slot]) out.stingers[slot] = loaded->config;
  }
  out.multiview = shared_->multiview_on.load(std::memory_order_relaxed);
  out.headphones_on = *shared_->headphones.lock() != nullptr;
  return out;
}

}  // namespace zelvan::studio
