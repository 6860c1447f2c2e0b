#pragma once
// Picture files of every format the picture reader knows, written by the formats' own encoders
// (BMP by hand), and the same files with a header that claims another size.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/picture/frame.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::picture::testing {

std::string png_file(const Frame& picture);
// Quality 95, no chroma subsampling; alpha is dropped.
std::string jpeg_file(const Frame& picture);
// One image per frame (each of at most 256 colours, taken in order of first use); pixels with
// alpha 0 become the transparent colour.
std::string gif_file(const std::vector<Frame>& frames);
// Lossless.
std::string webp_file(const Frame& picture);
// 24 bits (BGR), 32 bits with alpha bit fields in a version-5 header, or 8 bits with a palette
// (colours in order of first use), rows bottom to top.
enum class BmpKind { Bgr24, Bgra32, Palette8 };
std::string bmp_file(const Frame& picture, BmpKind kind);

// A small picture of `format` whose header claims width × height (a PNG's checksum is made
// right again, so only the size is wrong).
std::string claiming_size(PictureFormat format, std::uint32_t width, std::uint32_t height);

void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelvan::picture::testing
