#pragma once
// The first stage of every mixer tick: moving the switching state on by one frame period.
#include <chrono>
#include <memory>

#include "engine/shared.hpp"

namespace zelvan::studio {

// Under the `state` lock (`state` is the locked value), in this order: ends a transition that
// is complete; moves a running stinger to its cut and its end; fades each overlay slot by
// `ramp_step` towards its requested state (a slot that reaches 0 while off loses its input);
// moves the fade to black by `ramp_step`; queues Off and Live when program changed since the
// previous tick. `now` is the tick's clock reading. Returns the running stinger's clip, also
// in the tick in which it ends, so the tick can play its last sound.
std::shared_ptr<MediaInput> advance_switching(Shared& shared, EngineState& state,
                                              std::chrono::steady_clock::time_point now, float ramp_step);

}  // namespace zelvan::studio
