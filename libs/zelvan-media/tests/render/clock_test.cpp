// Clock texts: the four modes with rounding to whole steps, the 12-hour window, the format
// tokens and the time-of-day parser.
#include <gtest/gtest.h>

#include <cmath>

#include "zelvan/media/clock.hpp"

namespace zelvan::media {
namespace {

constexpr std::int64_t start_ms = 1'700'000'000'000;  // any fixed wall-clock time

// `running_since` is counted back from `start_ms`, so a case using this has to pass `start_ms` as
// its `now` for `for_ms` to be the time run. A negative argument puts the start into the future:
// `running(-5000)` starts five seconds after `start_ms`.
ClockState running(std::int64_t for_ms) {
  ClockState state;
  state.running_since = start_ms - for_ms;
  return state;
}

// `duration` is in seconds but the durations inside `state` are in milliseconds: 300 here shows
// "05:00", while 90'000 in the state shows "01:30". `name` becomes part of the test's name, so it
// has to be unique in the suite and hold no spaces or punctuation.
struct ClockCase {
  const char* name;
  ClockMode mode;
  std::string format;
  std::string target;
  float duration;
  ClockState state;
  std::int64_t now;
  std::string shows;
};

// Milliseconds of a UTC time of day on the epoch's first day.
constexpr std::int64_t at(std::int64_t h, std::int64_t m, std::int64_t s, std::int64_t ms = 0) {
  // at(13, 5, 9) is 47'109 s, hence 47'109'000. Hours above 23 are not wrapped, which the format
  // cases use: at(25, 0, 0) gives 90'000'000.
  return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

class ClockTextTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, Shows) {
  const ClockCase& c = GetParam();
  EXPECT_EQ(clock_text(c.mode, c.format, c.target, c.duration, c.state, c.now), c.shows);
}

// With neither a start nor elapsed time set, the whole duration is left to show. It takes
// precedence over the case's own duration in seconds.
ClockState with_duration(std::int64_t ms) {
  ClockState state;
  state.duration = ms;
  return state;
}

// `tz` is minutes east of UTC: 60 turns 13:05:09 into 14:05:09, and -120 turns 01:00 into 23:00 of
// the day before.
ClockState in_zone(std::int32_t tz) {
  ClockState state;
  state.tz = tz;
  return state;
}

// A clock that ran and was stopped keeps its time in `elapsed` with no start set: 61 s gone of 300
// s leaves 239 s, shown as "03:59".
ClockState stopped_after(std::int64_t elapsed) {
  ClockState state;
  state.elapsed = elapsed;
  return state;
}

// Time left is rounded up to the smallest step the format shows: after 200 ms of 300 s, 299.8 s
// still reads "05:00", while with tenths 299.75 s reads "04:59.8". Time counted up is cut instead,
// so 1999 ms shows 1. A target counts as ahead for at most 12 hours: 11:59:59.5 before it rounds
// up to "12:00:00", and 12:00:00.5 before it is taken as already passed and shows zeros.
INSTANTIATE_TEST_SUITE_P(
    Modes, ClockTextTest,
    testing::Values(
        ClockCase{"CountDownNeverRun", ClockMode::CountDown, "MM:SS", "", 300, {}, start_ms, "05:00"},
        ClockCase{"CountDownRoundsUpPartSecond", ClockMode::CountDown, "MM:SS", "", 300, running(200), start_ms, "05:00"},
        ClockCase{"CountDownAfterOneSecond", ClockMode::CountDown, "MM:SS", "", 300, running(1000), start_ms, "04:59"},
        ClockCase{"CountDownAtEnd", ClockMode::CountDown, "MM:SS", "", 300, running(300'000), start_ms, "00:00"},
        ClockCase{"CountDownPastEnd", ClockMode::CountDown, "MM:SS", "", 300, running(900'000), start_ms, "00:00"},
        ClockCase{"CountDownTenths", ClockMode::CountDown, "MM:SS.t", "", 300, running(250), start_ms, "04:59.8"},
        ClockCase{"StateDurationWins", ClockMode::CountDown, "MM:SS", "", 300, with_duration(90'000), start_ms, "01:30"},
        ClockCase{"StoppedKeepsElapsed", ClockMode::CountDown, "MM:SS", "", 300, stopped_after(61'000), start_ms, "03:59"},
        ClockCase{"RunningSinceInFutureCountsNothing", ClockMode::CountUp, "SS", "", 0, running(-5000), start_ms, "00"},
        ClockCase{"NaNDurationIsZero", ClockMode::CountDown, "MM:SS", "", std::nanf(""), {}, start_ms, "00:00"},
        ClockCase{"CountUpNotRoundedPlain", ClockMode::CountUp, "S", "", 0, running(1999), start_ms, "1"},
        ClockCase{"CountUpNotRoundedPadded", ClockMode::CountUp, "SS", "", 0, running(1999), start_ms, "01"},
        ClockCase{"TimeOfDayEastOfUtc", ClockMode::TimeOfDay, "HH:MM:SS", "", 0, in_zone(60), at(13, 5, 9), "14:05:09"},
        ClockCase{"TimeOfDayTwelveHour", ClockMode::TimeOfDay, "h:MM AP", "", 0, in_zone(60), at(13, 5, 9), "2:05 PM"},
        ClockCase{"TimeOfDayMidnightIsTwelve", ClockMode::TimeOfDay, "hh AP", "", 0, {}, at(0, 30, 0), "12 AM"},
        ClockCase{"TimeOfDayWestWrapsBack", ClockMode::TimeOfDay, "HH:MM", "", 0, in_zone(-120), at(1, 0, 0), "23:00"},
        ClockCase{"TimeOfDayBeforeEpoch", ClockMode::TimeOfDay, "HH:MM:SS", "", 0, {}, -1000, "23:59:59"},
        ClockCase{"CountdownToAhead", ClockMode::CountdownTo, "MM:SS", "18:30", 0, {}, at(18, 0, 0), "30:00"},
        ClockCase{"CountdownToJustPassed", ClockMode::CountdownTo, "MM:SS", "18:30", 0, {}, at(18, 31, 0), "00:00"},
        ClockCase{"CountdownToTwelveHoursRoundedUp", ClockMode::CountdownTo, "HH:MM:SS", "18:30", 0, {},
                  at(6, 30, 0, 500), "12:00:00"},
        ClockCase{"CountdownToBeyondTwelveHours", ClockMode::CountdownTo, "HH:MM:SS", "18:30", 0, {},
                  at(6, 29, 59, 500), "00:00:00"},
        ClockCase{"CountdownToUsesZone", ClockMode::CountdownTo, "MM:SS", "18:30", 0, in_zone(60), at(17, 0, 0), "30:00"},
        ClockCase{"CountdownToBadTarget", ClockMode::CountdownTo, "MM:SS", "24:00", 0, {}, at(18, 0, 0), "00:00"},
        ClockCase{"EmptyFormat", ClockMode::CountDown, "", "", 300, {}, start_ms, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// `time` is in milliseconds. `time_of_day` makes hours wrap at 24 and gives AP a meaning; without
// it, 25 hours stay "25".
struct FormatCase {
  std::string format;
  std::int64_t time;
  bool time_of_day;
  std::string shows;
};

// The largest unit in the format takes in what larger ones would have held: 1 h 2 min 5 s is 62
// minutes under "MM:SS" and 3725 seconds under "SS". Letters are matched from the left, pairs
// first, so "HHH" at five hours is "05" followed by "5". Letters that form no token are copied, as
// in "Hello", and negative times show as zero.
TEST(FormatClock, Tokens) {
  const std::int64_t d = 3'725'000;  // 1 h 2 min 5 s
  const FormatCase cases[] = {
      {"H:MM:SS", d, false, "1:02:05"},
      {"MM:SS", d, false, "62:05"},
      {"SS", d, false, "3725"},
      {"MM:SS", 2 * 3'600'000, false, "120:00"},
      {"MMM", 125 * 60'000, false, "125125"},
      {"HHH", 5 * 3'600'000, false, "055"},
      {"tt", 1'234'567, false, "55"},
      {"A AP Ax", at(13, 0, 0), true, "A PM Ax"},
      {"HH", at(25, 0, 0), true, "01"},
      {"HH", at(25, 0, 0), false, "25"},
      {"Hello", d, false, "1ello"},
      {"MM:SS", -5000, false, "00:00"},
      {"h", at(12, 0, 0), true, "12"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(format_clock(c.format, c.time, c.time_of_day), c.shows) << c.format << " at " << c.time;
}

// The result is seconds since midnight, so "18:30" is 18 × 3600 + 30 × 60 = 66'600. Seconds may be
// left out, and blanks around the numbers and a leading plus are accepted.
TEST(ParseTimeOfDay, AcceptsAndRefuses) {
  EXPECT_EQ(parse_time_of_day("18:30"), 66'600u);
  EXPECT_EQ(parse_time_of_day("7:05:09"), 25'509u);
  EXPECT_EQ(parse_time_of_day("  7 : 05  "), 25'500u);
  EXPECT_EQ(parse_time_of_day("+7:05"), 25'500u);
  EXPECT_EQ(parse_time_of_day("23:59:59"), 86'399u);
  // Refusal is an empty optional rather than 0, which would be indistinguishable from midnight.
  for (const char* bad : {"24:00", "12", "12:60", "", "7:5:60", "-1:00", "1:2:3:4", "a:00", "7::05", "7:05 pm"})
    EXPECT_EQ(parse_time_of_day(bad), std::nullopt) << bad;
}

TEST(ClockDefaults, FormatAndSeparator) {
  EXPECT_EQ(clock_format(), "MM:SS");
  EXPECT_EQ(ticker_separator(), "   \u2022   ");
  // The size counts UTF-8 bytes: three blanks, three bytes for the bullet and three more blanks.
  EXPECT_EQ(ticker_separator().size(), 9u);
}

TEST(LocalUtcOffset, FollowsTheZoneVariable) {
  // The zone comes from the system; whatever it is, an offset is within a day.
  const std::int32_t minutes = local_utc_offset_minutes(start_ms);
  EXPECT_GT(minutes, -24 * 60);
  EXPECT_LT(minutes, 24 * 60);
}

}  // namespace
}  // namespace zelvan::media
