// BMP pictures, decoded by hand: no Debian library reads them without pulling in a toolkit, and
// the uncompressed forms are a few lines. Palettes of 1, 4 and 8 bits, 16- and 32-bit pixels
// with bit fields (or the default 5-5-5 and 8-8-8), 24-bit pixels; rows bottom to top unless
// the height is negative. Run-length compressed pictures are refused.
#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "files/picture_decoders.hpp"

namespace zelvan::picture {
namespace {

// Field offsets in read_layout count from the start of the file, so they include these bytes: the
// bit depth at 28 lies 14 bytes into the info header.
constexpr std::size_t file_header_bytes = 14;

Error bmp_error(std::string_view what) { return Error(fmt::format("BMP decoder: {}", what)); }

// One channel of a bit-field pixel, scaled to 8 bits; an empty mask gives `absent`.
struct Channel {
  std::uint32_t mask = 0;
  std::uint8_t absent = 0;
  // Shifts the masked bits down and scales them by the largest value the mask can hold. With mask
  // 0x7C00 and pixel 0x4000 the shift is 10, the value 16 and the top 31, so the result is 16 ×
  // 255 / 31 = 131. The product is formed in 64 bits because a wide mask times 255 overflows 32.
  // The test for an empty mask must come first: its shift would be 32, which is undefined.
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (mask == 0) return absent;
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    return static_cast<std::uint8_t>(std::uint64_t{(pixel & mask) >> shift} * 255 / top);
  }
};

// How to turn stored pixels into RGBA, filled by read_layout. Alpha falls back to 255, so a
// picture without an alpha mask comes out opaque.
struct Layout {
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::size_t palette_at = 0;
  std::size_t palette_entry = 4;  // bytes: blue, green, red (and one unused)
  std::uint32_t palette_count = 0;
  Channel red, green, blue, alpha{0, 255};
};

enum Compression : std::uint32_t { rgb = 0, rle8 = 1, rle4 = 2, bit_fields = 3, alpha_bit_fields = 6 };

// Settles everything about the pixel format before decode_bmp touches a pixel. On success bits is
// one of 1, 4, 8, 16, 24 or 32, and the pixel loop depends on that.
Result<Layout> read_layout(const PictureBytes& in) {
  Layout layout;
  const std::uint32_t info = in.le32(file_header_bytes);
  if (info == 12) {
    if (!in.has(24, 2)) return bmp_error("the header is cut short");
    layout.bits = in.le16(24);
    layout.palette_at = file_header_bytes + info;
    // This short header has no compression or palette count field, so both stay 0: uncompressed,
    // with a full palette.
    layout.palette_entry = 3;
  } else {
    if (!in.has(file_header_bytes, info)) return bmp_error("the header is cut short");
    layout.bits = in.le16(28);
    layout.compression = in.le32(30);
    layout.palette_count = in.le32(46);
    layout.palette_at = file_header_bytes + info;
  }
  if (layout.compression == rle8 || layout.compression == rle4)
    return bmp_error("run-length compressed pictures are not supported");
  if (layout.compression != rgb && layout.compression != bit_fields && layout.compression != alpha_bit_fields)
    return bmp_error(fmt::format("compression {} is not supported", layout.compression));
  const bool fields = layout.compression != rgb;
  if (fields && layout.bits != 16 && layout.bits != 32) return bmp_error("bit fields need 16 or 32 bits a pixel");
  if (fields) {
    // After a 40-byte header the masks follow it; later headers hold them.
    const std::size_t masks_at = file_header_bytes + 40;
    // A 40-byte header with plain bit fields brings three masks only; the alpha mask then stays 0
    // and the pixels are opaque.
    const bool alpha = layout.compression == alpha_bit_fields || info >= 56;
    if (info == 40) layout.palette_at += layout.compression == alpha_bit_fields ? 16 : 12;
    if (!in.has(masks_at, alpha ? 16 : 12)) return bmp_error("the bit fields are cut short");
    layout.red.mask = in.le32(masks_at);
    layout.green.mask = in.le32(masks_at + 4);
    layout.blue.mask = in.le32(masks_at + 8);
    if (alpha) layout.alpha.mask = in.le32(masks_at + 12);
  } else if (layout.bits == 16) {
    layout.red.mask = 0x7C00;
    layout.green.mask = 0x03E0;
    layout.blue.mask = 0x001F;
  } else if (layout.bits == 32) {
    // The top byte of each pixel gets no mask here, so whatever it holds is ignored.
    layout.red.mask = 0xFF0000;
    layout.green.mask = 0xFF00;
    layout.blue.mask = 0xFF;
  }
  switch (layout.bits) {
    case 1: case 4: case 8: {
      const std::uint32_t full = 1u << layout.bits;
      // A count of 0 means the full palette, 16 entries at 4 bits. A larger claim is cut to what
      // an index can reach.
      layout.palette_count = layout.palette_count == 0 ? full : std::min(layout.palette_count, full);
      // Only the entries the file holds; an index past them is black.
      const std::size_t held = in.size() > layout.palette_at ? (in.size() - layout.palette_at) / layout.palette_entry : 0;
      // With a palette at byte 54 and a file of 94 bytes, 40 / 4 = 10 entries are held, so indexes
      // from 10 up are black.
      layout.palette_count = static_cast<std::uint32_t>(std::min<std::size_t>(layout.palette_count, held));
      break;
    }
    case 16: case 24: case 32:
      layout.palette_count = 0;
      break;
    default:
      return bmp_error(fmt::format("{} bits a pixel are not supported", layout.bits));
  }
  return layout;
}

}  // namespace

Result<Frame> decode_bmp(std::string_view bytes, const PictureHeader& header) {
  const PictureBytes in(bytes);
  auto layout = read_layout(in);
  if (!layout) return std::move(layout).error();
  // Rows are padded to a multiple of four bytes: three pixels of 24 bits need 9 bytes, and (72 +
  // 31) / 32 × 4 gives 12.
  const std::uint64_t stride = (std::uint64_t{header.width} * layout->bits + 31) / 32 * 4;
  const std::uint64_t pixels_at = in.le32(10);
  // Checked once for all rows and before the frame is allocated; the pixel loop has no bounds
  // checks of its own.
  if (!in.has(pixels_at, stride * header.height)) return bmp_error("the pixels are cut short");
  // The 12-byte header has unsigned sides: its rows are always bottom to top.
  const bool top_down = in.le32(file_header_bytes) != 12 && static_cast<std::int32_t>(in.le32(22)) < 0;
  auto frame = Frame::blank(header.width, header.height);
  if (!frame) return std::move(frame).error();

  const auto palette = [&](std::uint32_t index, std::uint8_t* out) {
    if (index >= layout->palette_count) {
      // Setting alpha is enough, because Frame::blank left the colour bytes at 0.
      out[3] = 255;  // black
      return;
    }
    const std::size_t at = layout->palette_at + index * layout->palette_entry;
    out[0] = static_cast<std::uint8_t>(in.byte(at + 2));
    out[1] = static_cast<std::uint8_t>(in.byte(at + 1));
    out[2] = static_cast<std::uint8_t>(in.byte(at));
    out[3] = 255;
  };
  for (std::uint32_t row = 0; row < header.height; ++row) {
    // Output rows run top to bottom, so for a bottom-up picture of height 4, output row 0 reads
    // stored row 3.
    const std::size_t source = pixels_at + (top_down ? row : header.height - 1 - row) * stride;
    std::uint8_t* out = &frame->data[std::size_t{row} * header.width * 4];
    for (std::uint32_t x = 0; x < header.width; ++x, out += 4) {
      switch (layout->bits) {
        case 1: case 4: case 8: {
          const std::uint64_t bit = std::uint64_t{x} * layout->bits;
          const std::uint32_t byte = in.byte(source + bit / 8);
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and is
          // shifted by 4, while x = 3 starts at bit 12 and is shifted by 0. As 1, 4 and 8 divide
          // 8, a pixel never spans two bytes.
          const std::uint32_t shift = 8 - layout->bits - bit % 8;
          palette(byte >> shift & ((1u << layout->bits) - 1), out);
          break;
        }
        case 24: {
          const std::size_t at = source + std::size_t{x} * 3;
          out[0] = static_cast<std::uint8_t>(in.byte(at + 2));
          out[1] = static_cast<std::uint8_t>(in.byte(at + 1));
          out[2] = static_cast<std::uint8_t>(in.byte(at));
          out[3] = 255;
          break;
        }
        // Only 16 and 32 bits arrive here, since read_layout refuses other depths.
        default: {
          const std::uint32_t pixel =
              layout->bits == 16 ? in.le16(source + std::size_t{x} * 2) : in.le32(source + std::size_t{x} * 4);
          out[0] = layout->red(pixel);
          out[1] = layout->green(pixel);
          out[2] = layout->blue(pixel);
          out[3] = layout->alpha(pixel);
        }
      }
    }
  }
  return frame;
}

}  // namespace zelvan::picture
