// Arbitrary bytes as a telestrator drawing request. Every point of a stroke that reads lies in
// [min_coordinate, max_coordinate] on both axes, and a failure names its kind and place.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/studio/stroke_json.hpp"

using zelvan::fuzz::property_failed;
using zelvan::studio::Stroke;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = zelvan::studio::read_stroke(text);
  if (!read.ok()) {
    (void)read.error().located_text();
    return 0;
  }
  for (const auto& [x, y] : read.value().points) {
    // Written as negated comparisons so that NaN fails too.
    if (!(x >= Stroke::min_coordinate && x <= Stroke::max_coordinate) ||
        !(y >= Stroke::min_coordinate && y <= Stroke::max_coordinate)) {
      property_failed();
    }
  }
  return 0;
}
