#pragma once
// The Alerts tab of the side panel: one block per active alert with its age, or the all-clear.
#include <chrono>
#include <string>

#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::alerts {

// Whole seconds from `since` to `now` as "{:02}:{:02}:{:02}", hours unbounded; a `since`
// later than `now` counts as 0.
std::string age_text(TimePoint since, TimePoint now);

// Ages are taken at the last tick, so the view stays a function of the state alone.
pieces::El view(const Studio& studio);

}  // namespace zelvan::studio::alerts
