#pragma once
// Picture files read as frames: PNG, JPEG, GIF, WebP and BMP, decoded to 8-bit straight-alpha
// RGBA. The studio's pictures and playlist items, the title designer's image layers, title-card
// avatars and the web-page input's screencast frames all decode here.
//
// Limits: the picture's size is read from its header before anything is decoded, and a picture
// of more than `max_picture_pixels` (8192 × 8192) is refused, so a small file that claims a huge
// picture cannot take the memory; files over 256 MiB are not read. A GIF or an animated WebP
// gives its first frame. BMP: uncompressed or bit-field pictures of 1, 4, 8, 16, 24 or 32 bits
// a pixel; run-length compressed ones are refused.
// Every function is thread-safe: no state is kept between calls.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture {

enum class PictureFormat { Png, Jpeg, Gif, Webp, Bmp };

inline constexpr std::uint64_t max_picture_pixels = 8192ull * 8192ull;

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PictureHeader&, const PictureHeader&) = default;
};

// The format (from the first bytes) and the size the header declares, whatever that size is.
// Errors: "not a PNG, JPEG, GIF, WebP or BMP picture", "the picture's header is cut short",
// "the picture's header is damaged", "the picture has no pixels".
Result<PictureHeader> read_picture_header(std::string_view bytes);

// The picture as RGBA at its own size. Errors: those of the header, "the picture is W × H
// pixels; at most 8192 × 8192 are decoded", or the decoder's ("GIF decoder: …").
Result<Frame> decode_picture(std::string_view bytes);

// The file's bytes, read bounded (files over 256 MiB are refused) and never blocking on a FIFO or
// a device: for a caller that looks at the header before it decodes.
Result<std::string> read_picture_file(const std::filesystem::path& path);

// The file read (read_picture_file) and decoded as above. With an
// `expected` format, a file of another one is refused ("the file is not a GIF picture").
Result<Frame> load_picture_file(const std::filesystem::path& path,
                                std::optional<PictureFormat> expected = std::nullopt);

// The format a file name's extension names ("png", "jpg", "jpeg", "gif", "webp", "bmp", any
// case); none for another or no extension.
std::optional<PictureFormat> picture_format_of_extension(const std::filesystem::path& path);

}  // namespace zelvan::picture
