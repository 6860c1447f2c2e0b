#pragma once
// Reading and writing records in the tests: the error text of a refused read, and the round
// trip of a record through its pretty JSON.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zelvan/base/json.hpp"

namespace zelvan::studio::testing {

// The message of a refused read, or "(read)" when the text was accepted.
template <class T>
std::string read_error(std::string_view text) {
  auto read = json::read<T>(text);
  return read ? std::string("(read)") : read.error().message();
}

// Reads text that must be accepted.
template <class T>
T read_ok(std::string_view text) {
  auto read = json::read<T>(text);
  EXPECT_TRUE(read) << text << "\n" << read.error().message();
  return read ? std::move(read).value() : T{};
}

// Writes the value in the pretty form and reads it back.
template <class T>
void expect_round_trip(const T& value) {
  auto text = json::write_pretty(value);
  ASSERT_TRUE(text) << text.error().message();
  EXPECT_EQ(read_ok<T>(*text), value) << *text;
}

}  // namespace zelvan::studio::testing
