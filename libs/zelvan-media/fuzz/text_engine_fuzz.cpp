// Arbitrary bytes (valid UTF-8 or not) through the text engine at a small size. The first byte
// picks alignment, wrapping, bold and the box; the rest is the text. Shaping always gives a
// layout, and the mask is exactly the box plus the margin on every side, its coverage that size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/media/text.hpp"

using zelvan::fuzz::property_failed;
namespace media = zelvan::media;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.size() > 512) text = text.substr(0, 512);  // small sizes keep each run quick

  const media::TextStyle style;
  const auto align = static_cast<media::Align>(control % 3);
  const bool wrap = (control & 4) != 0;
  const bool bold = (control & 8) != 0;
  const float px = 6.0f + static_cast<float>(control >> 4);
  const float box_w = 8.0f + 4.0f * static_cast<float>((control >> 2) & 15);
  const float box_h = 6.0f + 2.0f * static_cast<float>(control & 7);
  const std::uint32_t margin = control & 3;
  const media::TextLook look{.style = style, .size = px, .align = align, .bold = bold};

  auto engine = media::TEXT.lock();
  const auto shaped = engine->shape(text, look, wrap, px, box_w);
  if (!std::isfinite(shaped.width) || !std::isfinite(shaped.height) || shaped.width < 0 ||
      shaped.height < 0) {
    property_failed();
  }
  const auto mask = engine->rasterize(shaped.layout, align, margin, box_w, box_h);
  if (!mask) return 0;
  const auto want_w = static_cast<std::uint32_t>(std::ceil(box_w)) + 2 * margin;
  const auto want_h = static_cast<std::uint32_t>(std::ceil(box_h)) + 2 * margin;
  if (mask->width != want_w || mask->height != want_h) property_failed();
  if (mask->coverage.size() != std::size_t{want_w} * want_h) property_failed();
  return 0;
}
