#pragma once
// The timing of the animations. How long a template takes to enter and to leave, in seconds:
// the largest term over its visible layers (0 with none; NaN terms are ignored). A layer's term
// is its animation's delay, plus its duration unless the animation is None; negative values
// count as 0.
#include <chrono>

#include "zelvan/media/template.hpp"

namespace zelvan::media {
struct Timeline;
}

namespace zelvan::titles {

struct App;

float anim_term(const media::Anim& anim);
float largest_entry_term(const media::Template& tmpl);
float largest_exit_term(const media::Template& tmpl);

// Seconds from `since` to `now` (0 when `since` lies in the future).
double seconds_between(std::chrono::steady_clock::time_point since,
                       std::chrono::steady_clock::time_point now);

// The point of the animation the preview shows: the real take while the title is taken in, the
// preview while one runs, the resting picture otherwise.
media::Timeline timeline(const App& app);

}  // namespace zelvan::titles
