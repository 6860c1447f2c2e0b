#pragma once
// The numbers behind the panel's coordinate and length fields: how a field shows a value, and how
// typed text reads. The views send what was typed and never refuse it; these readings only tell
// a field whether its typing still stands for the value the model now holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvan::titles::properties {

// A coordinate as its field shows it: rounded to a whole number, halves away from zero.
std::string whole_text(float value);

// Typed decimal text (optional sign, fraction and exponent, "inf", "NaN"), white space around
// it allowed, as the bounds handler reads it; none when it does not read.
std::optional<float> read_decimal(std::string_view text);

// Typed whole text (optional sign, then only digits), white space around it allowed; anything
// else, an empty text or an overflow reads as 0.
std::int64_t read_whole(std::string_view text);

// A clock's length as its minutes and seconds fields show it: cut to whole seconds (NaN as 0,
// held at the 64-bit ends), then whole minutes and the remaining seconds.
struct MinutesSeconds {
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
};
MinutesSeconds split_length(float seconds);
std::string minutes_text(const MinutesSeconds& length);
std::string seconds_text(const MinutesSeconds& length);  // two digits, a leading zero

// minutes × 60 + seconds without integer overflow: a very long typed number gives a long,
// finite length.
float length_seconds(std::int64_t minutes, std::int64_t seconds);

}  // namespace zelvan::titles::properties
