#pragma once
// The alerts' part of the refresh: every 15th tick the conditions an operator on air must
// notice are evaluated, and the state document is published for the remote control.
#include "app/studio.hpp"

namespace zelvan::studio::alerts {

// Every 15th tick (tick 0 included): `evaluate`, then, while the remote control runs, the
// state document replaces the one the server hands out.
void refresh(Studio& s);

// Replaces `alerts` with the conditions that hold now, in the order silence, clip, ftb, late,
// output, input. An alert that held at the last evaluation keeps its `since`. Updates
// `last_sound` and `late_reported`, and raises a toast with the last alert when the list grew
// while the Alerts tab is not shown.
void evaluate(Studio& s);

}  // namespace zelvan::studio::alerts
