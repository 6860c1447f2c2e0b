#include "zelvan/picture/image_file.hpp"

#include <fmt/format.h>
#include <png.h>

#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::picture {

Result<std::string> encode_png(const Frame& frame) {
  if (frame.width == 0 || frame.height == 0) return Error("cannot write an empty picture as PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = frame.width;
  image.height = frame.height;
  image.format = PNG_FORMAT_RGBA;
  // Sequences write dozens of full-size frames: speed over the last few per cent of size.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // The first call only measures; the second writes into a buffer of that size.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, frame.data.data(), 0, nullptr))
    return Error(fmt::format("PNG encoder: {}", image.message));
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.data.data(), 0, nullptr))
    return Error(fmt::format("PNG encoder: {}", image.message));
  bytes.resize(size);
  return bytes;
}

Status write_image_file(const Frame& frame, const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  if (ascii_lower(extension) != ".png")
    return Error(fmt::format("no encoder writes 8-bit RGBA images as '{}'",
                             extension.empty() ? std::string("(no extension)") : extension));
  auto bytes = encode_png(frame);
  if (!bytes) return std::move(bytes).error();
  return write_file_atomic(path, *bytes);
}

}  // namespace zelvan::picture
