#include "engine/advance.hpp"

#include <algorithm>

#include "engine/take.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<float>;

// Without a known duration a stinger cuts after this long.
constexpr auto blind_cut_after = 500ms;
// A stinger that stopped playing ends only after this long, which gives its clip time to start.
constexpr auto end_check_after = 300ms;
// The clip counts as over this close to its end.
constexpr auto end_margin = 40ms;
// Whatever its clip does, a stinger ends after this long.
constexpr auto longest_stinger = 30s;

void advance_transition(Shared& shared, EngineState& state, std::chrono::steady_clock::time_point now) {
  if (state.transition && progress(*state.transition, now) >= 1.0f)
    finish(shared, state, state.transition->from, state.transition->to);
}

std::shared_ptr<MediaInput> advance_stinger(Shared& shared, EngineState& state,
                                            std::chrono::steady_clock::time_point now) {
  if (!state.stinger) return nullptr;
  StingerRun& run = *state.stinger;
  std::shared_ptr<MediaInput> clip;
  float cut_point = 0.0f;
  {
    auto stingers = shared.stingers.lock();
    if (const auto& slot = (*stingers)[run.slot]) {
      clip = slot->runtime;
      cut_point = slot->config.cut_point;
    }
  }
  if (!clip) {
    // Its slot was emptied while it ran: nothing can tell its end any more, so it ends now and
    // the take it started is completed.
    if (!run.cut_done) finish(shared, state, run.from, run.to);
    state.stinger.reset();
    return nullptr;
  }

  const auto elapsed = std::max(now - run.start, std::chrono::steady_clock::duration::zero());
  const auto [position, duration] = clip->position().value_or(MediaInput::Position{});
  const bool duration_known = duration != duration.zero();
  const float fraction = duration_known ? Seconds(position).count() / Seconds(duration).count() : 0.0f;

  const bool cut_now = !run.cut_done && (fraction >= cut_point || (!duration_known && elapsed > blind_cut_after));
  if (cut_now) finish(shared, state, run.from, run.to);

  const bool ended = elapsed > longest_stinger ||
                     (elapsed > end_check_after &&
                      (!clip->playing() || (duration_known && position + end_margin >= duration)));
  if (ended) {
    if (!run.cut_done && !cut_now) finish(shared, state, run.from, run.to);
    state.stinger.reset();
  } else if (cut_now) {
    run.cut_done = true;
  }
  return clip;
}

void advance_overlays(EngineState& state, float ramp_step) {
  for (auto& slot : state.overlays) {
    if (slot.on) {
      slot.alpha = std::min(slot.alpha + ramp_step, 1.0f);
    } else {
      slot.alpha = std::max(slot.alpha - ramp_step, 0.0f);
      if (slot.alpha == 0.0f) slot.input.reset();
    }
  }
}

void advance_fade_to_black(EngineState& state, float ramp_step) {
  state.ftb_level = state.ftb ? std::min(state.ftb_level + ramp_step, 1.0f) : std::max(state.ftb_level - ramp_step, 0.0f);
}

void queue_program_events(Shared& shared, EngineState& state) {
  if (state.program == state.last_program) return;
  auto events = shared.events.lock();
  if (state.last_program) events->push_back({EngineEventKind::Off, *state.last_program});
  if (state.program) events->push_back({EngineEventKind::Live, *state.program});
  state.last_program = state.program;
}

}  // namespace

std::shared_ptr<MediaInput> advance_switching(Shared& shared, EngineState& state,
                                              std::chrono::steady_clock::time_point now, float ramp_step) {
  advance_transition(shared, state, now);
  auto stinger = advance_stinger(shared, state, now);
  advance_overlays(state, ramp_step);
  advance_fade_to_black(state, ramp_step);
  queue_program_events(shared, state);
  return stinger;
}

}  // namespace zelvan::studio
