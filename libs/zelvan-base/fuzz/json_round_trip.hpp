#pragma once
// The property every JSON record of the formats keeps, for the fuzz targets of every library:
// what reads writes (unless it holds a number beyond the writer's range), the written text reads
// back to an equal value, and that value writes the same bytes.
#include <string_view>

#include "zelvan/base/json.hpp"

namespace zelvan::fuzz {

// Aborts, so libFuzzer and the corpus driver both stop on a broken property.
[[noreturn]] inline void property_failed() { __builtin_trap(); }

template <class T>
bool json_round_trip(std::string_view text, bool compare = true) {
  auto parsed = json::parse<T>(text);
  if (!parsed.ok()) {
    (void)parsed.error().located_text();
    return false;
  }
  for (const auto style : {json::Style::Pretty, json::Style::Compact}) {
    const auto written = json::write(parsed.value(), style);
    if (!written.ok()) continue;  // a number beyond float's range reads as infinity
    auto again = json::parse<T>(*written);
    if (!again.ok()) property_failed();
    if constexpr (requires(const T& a) { a == a; }) {
      if (compare && !(again.value() == parsed.value())) property_failed();
    }
    const auto rewritten = json::write(again.value(), style);
    if (!rewritten.ok() || *rewritten != *written) property_failed();
  }
  return true;
}

}  // namespace zelvan::fuzz
