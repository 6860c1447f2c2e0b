// Arbitrary bytes as the title designer's settings file. Whatever reads (the defaults when
// nothing does) saves as text that reads back to the same settings and saves the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/settings.hpp"

using zelvan::titles::Settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Settings settings = Settings::parse(text);
  const auto written = settings.text();
  if (!written.ok()) return 0;  // a library path that is not UTF-8
  const Settings again = Settings::parse(*written);
  if (!(again == settings)) __builtin_trap();
  const auto rewritten = again.text();
  if (!rewritten.ok() || *rewritten != *written) __builtin_trap();
  return 0;
}
