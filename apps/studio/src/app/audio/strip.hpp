#pragma once
// What the mixer's and the buses' strips share: the fader, the pair of level meters, the gain
// text, the shortened name and the letters of the buses.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "app/pieces.hpp"
#include "zelvan/studio/routing.hpp"

namespace zelvan::studio::audio {

// Bus 0 is the main bus, "M"; buses 1 to 7 are "A" to "G".
inline constexpr std::array<std::string_view, bus_count> bus_letters{"M", "A", "B", "C", "D", "E", "F", "G"};

// A name of 10 or more characters as its first 8 and "…"; shorter ones whole.
std::string strip_name(std::string_view name);

// The gain the fader applies, 40·log10(volume) with its sign and no decimals: "+0 dB",
// "-6 dB"; "-∞ dB" at 0.0001 and below.
std::string level_text(float volume);

// A vertical fader 16 wide over 0 to 1.4 in steps of 0.01 showing the volume held within that
// range, each move sending `on_change(value)`; beside it the left and right level bars of
// `thickness`, levels held within 0 to 1 (NaN empty). As high as the strip.
pieces::El fader_and_meters(float volume, std::function<Message(float)> on_change, Levels levels, float thickness,
                            float spacing);

// A compact toggle: the label at `size`, lit in `color` while `lit`.
ui::Button<Message> toggle(std::string label, float size, ui::Padding inset, ui::Color color, bool lit,
                           Message message);

}  // namespace zelvan::studio::audio
