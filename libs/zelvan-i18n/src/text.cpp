/*
 * Looks up texts and fills their placeholders without touching the language state, so `tf` can do
 * the filling after `t` has released the lock. Numbers are formatted with std::to_chars, which
 * ignores the locale: 2.5 keeps its point everywhere.
 */
#include "text.hpp"

#include <charconv>

namespace zelvan::i18n {
namespace detail {

std::string find_text(const Table& current, const Table& english, std::string_view key) {
  if (const auto it = current.find(key); it != current.end()) return it->second;
  if (const auto it = english.find(key); it != english.end()) return it->second;
  return std::string(key);
}

// One pass per argument, each over the result of the one before: with name = "{path}" and then
// path = "/x", "{name}" ends as "/x".
std::string fill_placeholders(std::string text, std::span<const Arg> args) {
  for (const Arg& arg : args) {
    const std::string pattern = "{" + std::string(arg.name()) + "}";
    std::string filled;
    std::size_t from = 0;
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
      filled.append(text, from, at - from);
      filled += arg.text();
      // The search goes on in `text`, not in `filled`, so a value that contains its own pattern
      // can't loop.
      from = at + pattern.size();
    }
    filled.append(text, from);
    text = std::move(filled);
  }
  return text;
}

namespace {

template <typename T>
std::string integer_text(T value) {
  // The longest 64-bit values, -9223372036854775808 and 18446744073709551615, take 20 characters.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

template <typename T>
std::string float_text(T value) {
  // NaN alone differs from itself; caught here, it shows no sign.
  if (value != value) return "NaN";
  // Plain notation unless the number is too long for the buffer (only huge long doubles).
  char buffer[512];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (r.ec != std::errc{}) r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

}  // namespace
}  // namespace detail

std::string Arg::number_text(long long value) { return detail::integer_text(value); }
std::string Arg::number_text(unsigned long long value) { return detail::integer_text(value); }
std::string Arg::number_text(float value) { return detail::float_text(value); }
std::string Arg::number_text(double value) { return detail::float_text(value); }
std::string Arg::number_text(long double value) { return detail::float_text(value); }

}  // namespace zelvan::i18n
