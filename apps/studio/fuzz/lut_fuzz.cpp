// Arbitrary bytes as a `.cube` file. A table that reads has at least 2 points per axis and
// exactly size³ entries, each value finite, and reading the same text again gives the same table.
// Looking a picture up through it, from the bytes and after a correction, keeps every alpha
// (and the sanitizers watch the fixed-point and float lookups on the way).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/effects/color.hpp"
#include "engine/effects/lut.hpp"
#include "json_round_trip.hpp"

using zelvan::fuzz::property_failed;
using zelvan::studio::ColorCorrection;

namespace {

// Every byte value in turn, black and white among them, in a row that ends inside a group of pixels.
zelvan::picture::Frame every_byte() {
  zelvan::picture::Frame picture = zelvan::picture::Frame::blank(67, 3).value();
  for (std::size_t i = 0; i < picture.data.size(); ++i) picture.data[i] = std::uint8_t(i * 61);
  return picture;
}

}  // namespace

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

  static const zelvan::picture::Frame picture = every_byte();
  const zelvan::studio::LutLattice lattice(*lut);
  for (const ColorCorrection& correction :
       {ColorCorrection{},
        ColorCorrection{.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 1.8f}}) {
    zelvan::picture::Frame looked_up = picture;
    zelvan::studio::color(looked_up, correction, &lattice);
    for (std::size_t i = 3; i < picture.data.size(); i += 4)
      if (looked_up.data[i] != picture.data[i]) property_failed();
  }
  return 0;
}
