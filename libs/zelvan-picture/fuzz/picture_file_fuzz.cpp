// Arbitrary bytes as a picture file: the header reader never reads past the bytes, and a picture
// that decodes has exactly the size its header declares, within the limit. Pictures are decoded
// only up to a megapixel, so one run stays quick; the limit itself is checked from the header.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json_round_trip.hpp"
#include "zelvan/picture/picture_file.hpp"

using zelvan::fuzz::property_failed;
namespace picture = zelvan::picture;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto header = picture::read_picture_header(bytes);
  if (!header) {
    if (picture::decode_picture(bytes)) property_failed();
    return 0;
  }
  const std::uint64_t pixels = std::uint64_t{header->width} * header->height;
  if (pixels > picture::max_picture_pixels) {
    if (picture::decode_picture(bytes)) property_failed();
    return 0;
  }
  if (pixels > 1024 * 1024) return 0;
  const auto picture = picture::decode_picture(bytes);
  if (!picture) return 0;
  if (picture->width != header->width || picture->height != header->height ||
      picture->data.size() != pixels * 4)
    property_failed();
  return 0;
}
