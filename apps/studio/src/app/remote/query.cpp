#include "app/remote/query.hpp"

#include <array>
#include <charconv>

namespace zelvan::studio::remote {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Calls `take(name, raw value)` for each "name=value" pair, the name decoded; empty pairs are
// skipped.
template <class Take>
void for_each_pair(std::string_view query, Take take) {
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
    take(percent_decode(pair.substr(0, eq), true), value);
  }
}

}  // namespace

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(plus_is_space && c == '+' ? ' ' : c);
  }
  return out;
}

std::string percent_encode(std::string_view text) {
  static constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 0xF]);
    }
  }
  return out;
}

std::map<std::string, std::string> form_query(std::string_view query) {
  std::map<std::string, std::string> map;
  for_each_pair(query, [&](std::string name, std::string_view value) { map[std::move(name)] = percent_decode(value, true); });
  return map;
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<ApiQuery> read_api_query(std::string_view query) {
  ApiQuery out;
  bool bad = false;
  std::optional<std::string> input_text;
  auto set_once = [&bad](std::optional<std::string>& slot, std::string value) {
    if (slot) bad = true;
    slot = std::move(value);
  };
  // Numbers hold no spaces, so a "+" in them is their sign, not a space.
  for_each_pair(query, [&](const std::string& name, std::string_view value) {
    if (name == "Function" || name == "function") set_once(out.function, percent_decode(value, true));
    else if (name == "Input" || name == "input") set_once(input_text, percent_decode(value, false));
    else if (name == "Value" || name == "value") set_once(out.value, percent_decode(value, false));
    else if (name == "key") set_once(out.key, percent_decode(value, true));
  });
  if (bad) return std::nullopt;
  if (input_text) {
    out.input = parse_count(*input_text);
    if (!out.input) return std::nullopt;
  }
  return out;
}

}  // namespace zelvan::studio::remote
