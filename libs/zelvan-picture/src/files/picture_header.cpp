// Picture headers: the format from the file's first bytes and the size it declares, read by
// hand so that nothing is allocated or decoded before the size has been checked.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "files/picture_decoders.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::picture {
namespace {

const Error cut_short("the picture's header is cut short");
const Error damaged("the picture's header is damaged");

using Size = std::pair<std::uint32_t, std::uint32_t>;

// IHDR is the first chunk: its length, its type, then width and height (at most 2³¹ − 1).
Result<Size> png_size(const PictureBytes& in) {
  if (!in.has(16, 8)) return cut_short;
  if (in.be32(8) != 13 || !in.matches(12, "IHDR")) return damaged;
  const std::uint32_t width = in.be32(16);
  const std::uint32_t height = in.be32(20);
  if (width > INT32_MAX || height > INT32_MAX) return damaged;
  return Size{width, height};
}

// Markers up to the first start-of-frame, whose segment holds the height, then the width.
Result<Size> jpeg_size(const PictureBytes& in) {
  std::size_t at = 2;
  for (;;) {
    if (!in.has(at, 2)) return cut_short;
    if (in.byte(at) != 0xFF) return damaged;
    const std::uint32_t marker = in.byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    // Markers without a segment: restart markers and TEM.
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD8 || marker == 0xD9) return damaged;
    if (!in.has(at, 2)) return cut_short;
    const std::uint32_t length = in.be16(at);
    if (length < 2) return damaged;
    const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      if (length < 7) return damaged;
      if (!in.has(at + 3, 4)) return cut_short;
      return Size{in.be16(at + 5), in.be16(at + 3)};
    }
    at += length;
  }
}

// The logical screen's size: the canvas every frame is drawn on.
Result<Size> gif_size(const PictureBytes& in) {
  if (!in.has(6, 4)) return cut_short;
  return Size{in.le16(6), in.le16(8)};
}

// RIFF, then the first chunk: VP8 (lossy), VP8L (lossless) or VP8X (extended, with the canvas).
Result<Size> webp_size(const PictureBytes& in) {
  if (!in.has(12, 4)) return cut_short;
  constexpr std::size_t data = 20;
  if (in.matches(12, "VP8 ")) {
    if (!in.has(data, 10)) return cut_short;
    if (!in.matches(data + 3, "\x9D\x01\x2A")) return damaged;
    return Size{in.le16(data + 6) & 0x3FFF, in.le16(data + 8) & 0x3FFF};
  }
  if (in.matches(12, "VP8L")) {
    if (!in.has(data, 5)) return cut_short;
    if (in.byte(data) != 0x2F) return damaged;
    const std::uint32_t bits = in.le32(data + 1);
    return Size{(bits & 0x3FFF) + 1, (bits >> 14 & 0x3FFF) + 1};
  }
  if (in.matches(12, "VP8X")) {
    if (!in.has(data, 10)) return cut_short;
    return Size{in.le24(data + 4) + 1, in.le24(data + 7) + 1};
  }
  return damaged;
}

// The information header after the 14-byte file header: the old 12-byte form with 16-bit sides,
// every later one with 32-bit signed sides (a negative height: rows top to bottom).
Result<Size> bmp_size(const PictureBytes& in) {
  if (!in.has(14, 4)) return cut_short;
  const std::uint32_t header = in.le32(14);
  if (header == 12) {
    if (!in.has(18, 4)) return cut_short;
    return Size{in.le16(18), in.le16(20)};
  }
  if (header < 40) return damaged;
  if (!in.has(18, 8)) return cut_short;
  const auto width = static_cast<std::int32_t>(in.le32(18));
  const auto height = static_cast<std::int32_t>(in.le32(22));
  if (width < 0 || height == INT32_MIN) return damaged;
  return Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height < 0 ? -height : height)};
}

std::optional<PictureFormat> format_of(const PictureBytes& in) {
  if (in.matches(0, "\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
  if (in.matches(0, "\xFF\xD8\xFF")) return PictureFormat::Jpeg;
  if (in.matches(0, "GIF87a") || in.matches(0, "GIF89a")) return PictureFormat::Gif;
  if (in.matches(0, "RIFF") && in.matches(8, "WEBP")) return PictureFormat::Webp;
  if (in.matches(0, "BM")) return PictureFormat::Bmp;
  return std::nullopt;
}

}  // namespace

Result<PictureHeader> read_picture_header(std::string_view bytes) {
  const PictureBytes in(bytes);
  const auto format = format_of(in);
  if (!format) return Error("not a PNG, JPEG, GIF, WebP or BMP picture");
  Result<Size> size = [&] {
    switch (*format) {
      case PictureFormat::Png: return png_size(in);
      case PictureFormat::Jpeg: return jpeg_size(in);
      case PictureFormat::Gif: return gif_size(in);
      case PictureFormat::Webp: return webp_size(in);
      case PictureFormat::Bmp: return bmp_size(in);
    }
    return Result<Size>(damaged);
  }();
  if (!size) return std::move(size).error();
  if (size->first == 0 || size->second == 0) return Error("the picture has no pixels");
  return PictureHeader{*format, size->first, size->second};
}

std::optional<PictureFormat> picture_format_of_extension(const std::filesystem::path& path) {
  static constexpr std::array<std::pair<std::string_view, PictureFormat>, 6> extensions{{
      {".png", PictureFormat::Png},
      {".jpg", PictureFormat::Jpeg},
      {".jpeg", PictureFormat::Jpeg},
      {".gif", PictureFormat::Gif},
      {".webp", PictureFormat::Webp},
      {".bmp", PictureFormat::Bmp},
  }};
  const std::string extension = ascii_lower(path.extension().string());
  const auto found = std::ranges::find(extensions, std::string_view(extension), &decltype(extensions)::value_type::first);
  if (found == extensions.end()) return std::nullopt;
  return found->second;
}

}  // namespace zelvan::picture
