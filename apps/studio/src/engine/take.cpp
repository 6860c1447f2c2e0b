/*
 * Swaps program and preview when a take completes, then pauses the clip that left program if
 * nothing else shows it.
 */
#include "engine/take.hpp"

#include <algorithm>

namespace zelvan::studio {
namespace {

bool shown_in_overlay(const EngineState& state, std::uint64_t id) {
  return std::ranges::any_of(state.overlays, [id](const OverlaySlot& slot) { return slot.on && slot.input == id; });
}

// The runtime of a clip, to pause it; none for other kinds.
std::shared_ptr<MediaInput> clip_runtime(Shared& shared, std::uint64_t id) {
  // This lock ends on return, so finish pauses the clip without holding it.
  auto inputs = shared.inputs.lock();
  const Input* input = find_input(*inputs, id);
  if (!input || !has_transport(input->config->kind)) return nullptr;
  return input->runtime;
}

}  // namespace

void finish(Shared& shared, EngineState& state, std::optional<std::uint64_t> from, std::uint64_t to) {
  state.program = to;
  state.preview = from ? *from : to;
  state.transition.reset();
  state.tbar.reset();
  // Taking input 2 over input 1 leaves 2 on program and 1 in preview, and 1 is the candidate for
  // pausing. With no old program, or the same one, nothing has left.
  if (!from || *from == to || shown_in_overlay(state, *from)) return;
  if (auto runtime = clip_runtime(shared, *from)) runtime->pause();
}

}  // namespace zelvan::studio
