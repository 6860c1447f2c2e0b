#include "properties/typed_numbers.hpp"

#include <charconv>
#include <fmt/format.h>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::titles::properties {

std::string whole_text(float value) { return fmt::format("{}", round_to<std::int64_t>(value)); }

std::optional<float> read_decimal(std::string_view text) {
  text = trim(text);
  // from_chars takes a minus sign only.
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::int64_t read_whole(std::string_view text) {
  text = trim(text);
  if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

MinutesSeconds split_length(float seconds) {
  const auto whole = saturating_cast<std::int64_t>(seconds);
  return {whole / 60, whole % 60};
}

std::string minutes_text(const MinutesSeconds& length) { return fmt::format("{}", length.minutes); }

std::string seconds_text(const MinutesSeconds& length) { return fmt::format("{:02}", length.seconds); }

float length_seconds(std::int64_t minutes, std::int64_t seconds) {
  // In double: 60 times the largest 64-bit number is still far inside the float range.
  return static_cast<float>(static_cast<double>(minutes) * 60.0 + static_cast<double>(seconds));
}

}  // namespace zelvan::titles::properties
