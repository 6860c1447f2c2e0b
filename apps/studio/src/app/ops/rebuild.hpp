#pragma once
// Replacing the engine: its format is fixed when it is made, so a new format or a show of its own
// replaces the whole engine, which must then be told what the open windows want of it.
#include <map>
#include <vector>

#include "app/studio.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

// Replaces the engine by a new one of `video` running these inputs, loads the stingers again
// and resets what named the old engine's ids. Callers make sure no output runs.
void rebuild(Studio& s, VideoSettings video, std::vector<InputConfig> inputs);

// Whether a multiview window is among the open output windows: the mixer composes the
// multiview picture only then.
bool multiview_wanted(const std::map<ui::WindowId, OutWin>& windows);

}  // namespace zelvan::studio
