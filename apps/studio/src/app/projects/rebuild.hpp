#pragma once
// The engine's format is fixed when it is made, so a new format or a show of its own replaces
// the whole engine.
#include <vector>

#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

struct Studio;

// Replaces the engine by a new one of `video` running these inputs, loads the stingers again
// and resets what named the old engine's ids. Callers make sure no output runs.
void rebuild(Studio& s, VideoSettings video, std::vector<InputConfig> inputs);

}  // namespace zelvan::studio
