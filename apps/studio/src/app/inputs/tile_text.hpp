#pragma once
// The texts of an input tile that are worked out rather than looked up: its status marks and
// the time left in its media.
#include <optional>
#include <string>

#include "zelvan/studio/config.hpp"
#include "zelvan/studio/media.hpp"

namespace zelvan::studio::inputs {

// Glyphs without separators: "✨" for picture effects away from neutral (then "🟩" for a chroma
// key), "▣" for layers, "⚡" for triggers, "◎" for its own recording. Empty for a plain input.
std::string status_marks(const InputConfig& config);

// Duration minus position as hours:minutes:seconds, each at least two digits ("00:03:07",
// "100:00:00"); "00:00:00" past the end or while unknown.
std::string remaining_time(const std::optional<MediaInput::Position>& position);

// Position over duration, 0 to 1; 0 while the duration is zero or unknown.
float played_fraction(const std::optional<MediaInput::Position>& position);

}  // namespace zelvan::studio::inputs
