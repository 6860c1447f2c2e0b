// Arbitrary bytes as a `.cube` file. A table that reads has at least 2 points per axis and
// exactly size³ entries, each value finite, and reading the same text again gives the same table.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/effects/lut.hpp"
#include "json_round_trip.hpp"

using zelvan::fuzz::property_failed;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto lut = zelvan::studio::Lut::parse(text);
  if (!lut.ok()) return 0;
  const std::size_t n = lut->size;
  if (n < 2 || lut->table.size() != n * n * n) property_failed();
  for (const auto& entry : lut->table) {
    for (const float value : entry) {
      if (!std::isfinite(value)) property_failed();
    }
  }
  auto again = zelvan::studio::Lut::parse(text);
  if (!again.ok() || !(*again == *lut)) property_failed();
  return 0;
}
