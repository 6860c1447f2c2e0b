#pragma once
// The take, shared by the switching operations and the mixer (end of a transition, a stinger's
// cut): program becomes `to`, preview the old program.
#include <cstdint>
#include <optional>

#include "engine/shared.hpp"

namespace zelvan::studio {

// Program = to; preview = from, or `to` as well when there was no program; the transition and
// the T-bar end. A File input that leaves program is paused unless an overlay that is on still
// shows it; other kinds keep running. Called with the `state` lock held (`state` is the locked
// value); takes `inputs` inside it.
void finish(Shared& shared, EngineState& state, std::optional<std::uint64_t> from, std::uint64_t to);

}  // namespace zelvan::studio
