#pragma once
// The text a clock layer shows: a time of day, a count-down, a count-up or a count-down to a
// time of day, computed from the clock's running state and the wall-clock time alone, so every
// renderer shows the same clock identically. Pure functions; safe on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/media/template.hpp"

namespace zelvan::media {

// The clock's text at wall-clock time `now` (ms since the Unix epoch). `duration` (seconds) is
// the layer's count-down length unless the state carries its own; `target` is "HH:MM[:SS]".
std::string clock_text(ClockMode mode, std::string_view format, std::string_view target, float duration,
                       const ClockState& state, std::int64_t now);

// `time` (ms; negative counts as 0) written with the format's tokens HH H hh h MM M SS S t AP.
// A time of day wraps hours at 24; a duration does not, and its largest unit present counts all.
std::string format_clock(std::string_view format, std::int64_t time, bool time_of_day);

// Seconds since midnight of "H:MM" or "H:MM:SS" (white space allowed around each number);
// none for anything else or a value out of range.
std::optional<std::uint32_t> parse_time_of_day(std::string_view text);

// The system time zone's offset from UTC at `now` (ms since the Unix epoch), in whole minutes
// east (truncated toward zero): what a clock's `tz` holds. 0 when the zone cannot be read.
std::int32_t local_utc_offset_minutes(std::int64_t now);

}  // namespace zelvan::media
