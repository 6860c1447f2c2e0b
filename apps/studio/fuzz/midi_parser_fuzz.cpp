// Arbitrary bytes from a MIDI device: fed whole, and fed as a reader does, in reads whose sizes
// come from the bytes themselves, they give the same names, and every name is one of the three
// forms with a channel from 1 to 16 and a number from 0 to 127, written without padding.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/midi/parser.hpp"
#include "json_round_trip.hpp"

using zelvan::fuzz::property_failed;
using zelvan::studio::midi::Parser;

namespace {

// A decimal without sign or padding, within [low, high].
bool plain_number(std::string_view text, int low, int high) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

bool well_formed(std::string_view name) {
  const auto first_space = name.find(' ');
  const auto second_space = name.find(' ', first_space + 1);
  if (first_space == std::string_view::npos || second_space == std::string_view::npos) return false;
  const auto kind = name.substr(0, first_space);
  if (kind != "note" && kind != "cc" && kind != "program") return false;
  return plain_number(name.substr(first_space + 1, second_space - first_space - 1), 1, 16) &&
         plain_number(name.substr(second_space + 1), 0, 127);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Parser whole_parser;
  std::vector<std::string> whole;
  for (std::size_t i = 0; i < size; ++i) whole_parser.feed(data[i], whole);

  // Each read's names are collected apart and passed on, as the reader does.
  Parser split_parser;
  std::vector<std::string> split;
  std::vector<std::string> read_names;
  for (std::size_t at = 0; at < size;) {
    const std::size_t read_size = data[at] % 7 + 1;
    for (std::size_t i = at; i < size && i < at + read_size; ++i) split_parser.feed(data[i], read_names);
    split.insert(split.end(), read_names.begin(), read_names.end());
    read_names.clear();
    at += read_size;
  }

  if (split != whole) property_failed();
  for (const auto& name : whole)
    if (!well_formed(name)) property_failed();
  return 0;
}
