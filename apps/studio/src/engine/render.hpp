#pragma once
// The picture of one input in a tick, as program, preview, overlays and input-fed outputs
// show it. Renders each input at most once per tick (the tick's `memo`).
#include <cstdint>

#include "engine/tick_work.hpp"

namespace zelvan::studio {

// The input's picture for this tick with its effects, sub-mix and layers (effects/render.hpp),
// or none when it has nothing to show.
media::SharedFrame render_input(TickWork& work, std::uint64_t id);

}  // namespace zelvan::studio
