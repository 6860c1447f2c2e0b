#pragma once
// The bottom bar's status area: a chip per running output with its running time, the no-sound
// warning and the toast, in a box two lines high.
#include <chrono>
#include <string>
#include <string_view>

#include "app/pieces.hpp"
#include "app/studio.hpp"

namespace zelvan::studio::outputs {

pieces::El status_area(const Studio& studio);

// The host of a stream address: what follows the first "://" (the whole text without one), up
// to the first ":" or "/".
std::string_view url_host(std::string_view url);

// "01:02:05"; the hours grow past 24 and 99.
std::string running_time(std::chrono::nanoseconds elapsed);

// Whether a recording or stream runs while nothing is heard on air: no input that has delivered
// sound, is not muted, has its fader above 0.01, feeds the master bus and is on air (program or
// a lit overlay when its sound follows its picture), or the master is muted or down.
bool no_sound_on_air(const Studio& studio);

}  // namespace zelvan::studio::outputs
