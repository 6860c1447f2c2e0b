/*
 * Encodes a frame with libpng straight from its pixel memory: the header and a table of row
 * pointers are set up first, then one call writes the whole image.
 */
#include "text/support.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace zelvan::media::text_testing {

void write_png(const std::filesystem::path& path, const picture::Frame& frame) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error raised by libpng after this point jumps back here with a non-zero value, so the
  // structs and the file are released before the failure is recorded.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    FAIL() << "libpng could not write " << path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_bytep> rows(frame.height);
  for (std::uint32_t y = 0; y < frame.height; ++y) {
    rows[y] = const_cast<png_bytep>(frame.data.data() + std::size_t{y} * frame.width * 4);
  }
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

}  // namespace zelvan::media::text_testing
