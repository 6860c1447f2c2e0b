// Feeds arbitrary bytes to the strict JSON reader as records of every shape the formats use.
// Whatever reads must write, read back and write again to the same bytes; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/records.hpp"

namespace {

using namespace json_test;

template <class T>
void check(std::string_view text) {
  auto parsed = json::parse<T>(text);
  if (!parsed.ok()) {
    (void)parsed.error().located_text();
    return;
  }
  for (const auto style : {json::Style::Pretty, json::Style::Compact}) {
    const auto written = json::write(parsed.value(), style);
    if (!written.ok()) continue;  // a number beyond float's range reads as infinity
    auto again = json::parse<T>(*written);
    if (!again.ok()) __builtin_trap();
    const auto rewritten = json::write(again.value(), style);
    if (!rewritten.ok() || *rewritten != *written) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check<Layer>(text);
  check<Input>(text);
  check<Stroke>(text);
  check<Action>(text);
  check<std::map<std::string, std::string>>(text);
  check<std::vector<double>>(text);
  return 0;
}
