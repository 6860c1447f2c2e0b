#pragma once
// The transition panel between the two monitors: the transition kinds and duration, the eight
// stinger buttons, Cut, Auto, the T-bar and fade to black.
#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::switcher {

inline constexpr float transition_panel_width = 150;

pieces::El transition_panel(const Studio& studio);

// Where the T-bar stands: the running transition's progress, else the position the engine
// holds, else the studio's own; within 0 to 1.
float tbar_position(const Studio& studio);

}  // namespace zelvan::studio::switcher
