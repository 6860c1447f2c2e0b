#pragma once
// Small helpers shared by the JSON tests.
#include <string>
#include <string_view>

#include "json/records.hpp"

namespace json_test {

// The error text of reading `text` as T, or "ok".
template <class T>
std::string error_of(std::string_view text) {
  auto parsed = json::parse<T>(text);
  return parsed.ok() ? "ok" : parsed.error().text();
}

// The same with the location in front.
template <class T>
std::string located_error_of(std::string_view text) {
  auto parsed = json::parse<T>(text);
  return parsed.ok() ? "ok" : parsed.error().located_text();
}

using ErrorOf = std::string (*)(std::string_view);

struct ErrorCase {
  ErrorOf read;
  std::string text;
  std::string expected;
};

}  // namespace json_test
