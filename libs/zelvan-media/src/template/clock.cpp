// Clock texts: the four modes, the 12-hour window of count-downs to a time of day, and the
// format tokens.
#include "zelvan/media/clock.hpp"

#include <charconv>
#include <chrono>
#include <exception>
#include <vector>

#include <date/tz.h>

#include "render_parts.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::media {

namespace {

constexpr std::int64_t ms_per_day = 86'400'000;
constexpr std::int64_t twelve_hours_ms = 43'200'000;

// The non-negative remainder, so times before the epoch or west of UTC wrap into the day.
std::int64_t day_remainder(std::int64_t value) {
  // `%` keeps the sign of the dividend: -1 leaves -1, which becomes 86'399'999, the last
  // millisecond of the day.
  const std::int64_t r = value % ms_per_day;
  return r < 0 ? r + ms_per_day : r;
}

// Meant for positive values: with a step of 1000, 1 becomes 1000 and 2000 stays 2000.
std::int64_t round_up_to(std::int64_t value, std::int64_t step) { return (value + step - 1) / step * step; }

// `now` is in milliseconds UTC and `tz` in minutes east of it. With `now` 0 and `tz` -60 the sum
// is -3'600'000, which wraps to 82'800'000, or 23:00 of the day before.
std::int64_t local_time_of_day(std::int64_t now, std::int32_t tz) {
  // Wrapped part by part, so no `now` or `tz` can overflow the sum.
  return day_remainder(day_remainder(now) + std::int64_t{tz} % 1440 * 60'000);
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12x" gives nothing, and neither does a value too
  // large for 64 bits.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void append_number(std::string& out, std::int64_t value, bool padded) {
  if (padded && value < 10) out += '0';
  out += std::to_string(value);
}

}  // namespace

std::string clock_text(ClockMode mode, std::string_view format, std::string_view target, float duration,
                       const ClockState& state, std::int64_t now) {
  // Count-downs round up to the smallest unit shown: tenths when the format has a `t`, else whole
  // seconds.
  const std::int64_t step = format.find('t') != std::string_view::npos ? 100 : 1000;
  std::int64_t run = 0;
  // A paused clock has no `running_since` and shows `elapsed` alone; a start that lies in the
  // future adds nothing.
  if (state.running_since && now > *state.running_since) run = now - *state.running_since;
  const std::int64_t counted = state.elapsed + run;
  switch (mode) {
    case ClockMode::TimeOfDay:
      return format_clock(format, local_time_of_day(now, state.tz), true);
    case ClockMode::CountDown: {
      // The state's own duration is in milliseconds and wins over `duration`, which is in seconds.
      const std::int64_t total =
          state.duration ? *state.duration : saturating_cast<std::int64_t>(nan_max(duration, 0.0f) * 1000.0f);
      const std::int64_t remaining = total - counted;
      // Rounded up so that zero appears just when the time is over: with 999 ms left and no tenths
      // shown, the text still says one second.
      return format_clock(format, remaining <= 0 ? 0 : round_up_to(remaining, step), false);
    }
    case ClockMode::CountUp:
      return format_clock(format, counted, false);
    case ClockMode::CountdownTo: {
      const auto secs = parse_time_of_day(target);
      if (!secs) return format_clock(format, 0, false);
      // The wrap carries the target over midnight: 01:00 seen from 23:00 is 3'600'000 -
      // 82'800'000, which wraps to 7'200'000, two hours ahead.
      const std::int64_t ahead = day_remainder(std::int64_t{*secs} * 1000 - local_time_of_day(now, state.tz));
      // A target more than twelve hours ahead counts as already passed. At 10:01 a target of 10:00
      // is 23:59 away, so the text stays at zero instead of starting a new day's count.
      const bool within_window = ahead > 0 && ahead <= twelve_hours_ms;
      return format_clock(format, within_window ? round_up_to(ahead, step) : 0, false);
    }
  }
  return {};
}

// In a duration the largest unit in the format takes up everything above it. 5'400'000 ms reads
// 90:00 with "MM:SS", 1:30:00 with "H:MM:SS" and 5400 with "S". A time of day wraps each unit
// whatever the format holds.
std::string format_clock(std::string_view format, std::int64_t time, bool time_of_day) {
  const std::int64_t c = time < 0 ? 0 : time;
  const bool has_hours = format.find_first_of("Hh") != std::string_view::npos;
  const bool has_minutes = has_hours || format.find('M') != std::string_view::npos;
  const std::int64_t hours = time_of_day ? c / 3'600'000 % 24 : c / 3'600'000;
  // On a 12-hour dial hours 0 and 12 both read 12, and 13 reads 1; for a duration `h` means the
  // same as `H`.
  const std::int64_t hours12 = time_of_day ? (hours % 12 == 0 ? 12 : hours % 12) : hours;
  const std::int64_t minutes = (time_of_day || has_hours) ? c / 60'000 % 60 : c / 60'000;
  const std::int64_t seconds = (time_of_day || has_minutes) ? c / 1000 % 60 : c / 1000;
  const std::int64_t tenths = c / 100 % 10;

  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char ch = format[i];
    // A doubled letter asks for at least two digits and is consumed as a pair, so hour 7 is "7"
    // with `H` and "07" with `HH`.
    const bool doubled = i + 1 < format.size() && format[i + 1] == ch;
    std::int64_t value = 0;
    switch (ch) {
      case 'H': value = hours; break;
      case 'h': value = hours12; break;
      case 'M': value = minutes; break;
      case 'S': value = seconds; break;
      case 't':
        out += static_cast<char>('0' + tenths);
        ++i;
        continue;
      case 'A':
        // `AP` together is the token; an `A` followed by something else is copied as it stands.
        if (i + 1 < format.size() && format[i + 1] == 'P') {
          out += hours < 12 ? "AM" : "PM";
          i += 2;
          continue;
        }
        [[fallthrough]];
      default:
        out += ch;
        ++i;
        continue;
    }
    append_number(out, value, doubled);
    i += doubled ? 2 : 1;
  }
  return out;
}

std::optional<std::uint32_t> parse_time_of_day(std::string_view text) {
  text = trim(text);
  std::vector<std::int64_t> parts;
  for (std::size_t start = 0;;) {
    const std::size_t colon = text.find(':', start);
    // An empty part, as in "12:", is no integer and fails the whole text. Spaces around a part are
    // trimmed.
    const auto part = parse_integer(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (!part) return std::nullopt;
    parts.push_back(*part);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  // Compared as unsigned, so negative numbers fail.
  const auto hours = static_cast<std::uint64_t>(parts[0]);
  const auto minutes = static_cast<std::uint64_t>(parts[1]);
  const auto seconds = parts.size() == 3 ? static_cast<std::uint64_t>(parts[2]) : 0;
  if (hours > 23 || minutes >= 60 || seconds >= 60) return std::nullopt;
  return static_cast<std::uint32_t>(hours * 3600 + minutes * 60 + seconds);
}

std::int32_t local_utc_offset_minutes(std::int64_t now) {
  try {
    const date::sys_time<std::chrono::milliseconds> at{std::chrono::milliseconds{now}};
    // The offset is the one in force at `now`, so it follows daylight saving time; it comes in
    // seconds.
    const auto info = date::current_zone()->get_info(at);
    return static_cast<std::int32_t>(info.offset.count() / 60);
  } catch (const std::exception&) {
    return 0;  // no readable zone database: count in UTC
  }
}

}  // namespace zelvan::media
