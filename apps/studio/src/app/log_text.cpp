#include "app/log_text.hpp"

#include <algorithm>
#include <cstdint>

#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

// "whole.fraction" with the fraction's trailing zeros (and a bare point) left out.
std::string with_fraction(std::uint64_t whole, std::uint64_t part, std::uint64_t unit, std::string_view suffix) {
  std::string text = std::to_string(whole);
  if (part != 0) {
    std::string digits = std::to_string(part + unit).substr(1);  // zero-padded to the unit's width
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.' + digits;
  }
  return text += suffix;
}

}  // namespace

std::string duration_text(std::chrono::nanoseconds duration) {
  const auto ns = static_cast<std::uint64_t>(std::max<std::int64_t>(duration.count(), 0));
  if (ns >= 1'000'000'000) return with_fraction(ns / 1'000'000'000, ns % 1'000'000'000, 1'000'000'000, "s");
  if (ns >= 1'000'000) return with_fraction(ns / 1'000'000, ns % 1'000'000, 1'000'000, "ms");
  if (ns >= 1'000) return with_fraction(ns / 1'000, ns % 1'000, 1'000, "µs");
  return std::to_string(ns) + "ns";
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += std::max<std::size_t>(1, utf8::sequence_length(text, pos));
  return text.substr(0, std::min(pos, text.size()));
}

}  // namespace zelvan::studio
