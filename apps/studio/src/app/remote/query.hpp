#pragma once
// Reading the parts of a request target the remote-control routes take: the path's one variable
// segment, the query as an HTML form, and the command route's own stricter query.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelvan::studio::remote {

// Percent escapes decoded; with `plus_is_space`, "+" reads as a space (form values). A "%" not
// followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text, bool plus_is_space);

// Every byte outside the unreserved set (letters, digits, "-", ".", "_", "~") as "%XX", so a
// value read back through percent_decode is the same bytes.
std::string percent_encode(std::string_view text);

// The query as a form: name → value, the later of a repeated name winning.
std::map<std::string, std::string> form_query(std::string_view query);

// A decimal number of 0 to 2^64 − 1 with an optional leading "+" and nothing else.
std::optional<std::uint64_t> parse_count(std::string_view text);

// The decoded query of the command route. Each parameter may also be spelled in lower case
// ("function", "input", "value"); "key" has one spelling only.
struct ApiQuery {
  std::optional<std::string> function;
  std::optional<std::uint64_t> input;
  std::optional<std::string> value;
  std::optional<std::string> key;
  friend bool operator==(const ApiQuery&, const ApiQuery&) = default;
};

// None when the query cannot be taken: a parameter given twice (both spellings counting as one
// parameter) or an "Input" that is not a number (parse_count). In "Input" and "Value" a "+" is
// the number's sign, not a space.
std::optional<ApiQuery> read_api_query(std::string_view query);

}  // namespace zelvan::studio::remote
