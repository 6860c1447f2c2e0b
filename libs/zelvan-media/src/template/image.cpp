// Picture files of image layers: read safely, decoded once per process to straight-alpha RGBA
// (PNG with libpng, JPEG with libjpeg-turbo), and fitted into their box.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "render_parts.hpp"
#include "zelvan/media/compose.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::media {

namespace {

// Files larger than this are not read: no picture a title shows comes near it.
constexpr std::uint64_t max_image_file_bytes = 256ull << 20;
// Pictures with more pixels than this (8192 × 8192) are not decoded.
constexpr std::uint64_t max_image_pixels = 8192ull * 8192ull;

// IMAGES: decoded pictures by path, a failure remembered as null. Never emptied. The lock is
// held only to look up and to insert, so a slow disk or a large picture stalls no other renderer;
// two threads meeting the same new path may both decode it, and the first stored result wins.
struct ImageCache {
  std::mutex mutex;
  std::map<std::filesystem::path, SharedFrame> entries;  // guarded by mutex
};

ImageCache& images() {
  static ImageCache cache;
  return cache;
}

bool acceptable_size(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height <= max_image_pixels;
}

std::optional<Frame> decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  if (!acceptable_size(image.width, image.height)) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;  // 8-bit sRGB, straight alpha
  auto frame = Frame::blank(image.width, image.height);
  if (!frame || !png_image_finish_read(&image, nullptr, frame->data.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return std::move(frame).value();
}

const unsigned char* jpeg_bytes(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

std::optional<Frame> decode_jpeg(std::string_view bytes) {
  const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  if (!handle) return std::nullopt;
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg_bytes(bytes), bytes.size(), &width, &height, &subsampling, &colorspace) != 0)
    return std::nullopt;
  if (width <= 0 || height <= 0 || !acceptable_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)))
    return std::nullopt;
  auto frame = Frame::blank(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!frame) return std::nullopt;
  if (tjDecompress2(handle.get(), jpeg_bytes(bytes), bytes.size(), frame->data.data(), width, 0, height, TJPF_RGBA,
                    TJFLAG_ACCURATEDCT) != 0)
    return std::nullopt;
  return std::move(frame).value();
}

std::string lower_extension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return ext;
}

SharedFrame decode_file(const std::filesystem::path& path) {
  const std::string ext = lower_extension(path);
  const bool png = ext == ".png";
  const bool jpeg = ext == ".jpg" || ext == ".jpeg";
  if (!png && !jpeg) return nullptr;
  // Opened without blocking, so a FIFO or a device named by a template cannot hang the renderer.
  const auto bytes = read_file_bounded(path, {max_image_file_bytes});
  if (!bytes) return nullptr;
  auto frame = png ? decode_png(*bytes) : decode_jpeg(*bytes);
  if (!frame) return nullptr;
  return std::make_shared<const Frame>(std::move(*frame));
}

}  // namespace

SharedFrame load_image(const std::filesystem::path& path) {
  ImageCache& cache = images();
  {
    const std::lock_guard lock(cache.mutex);
    if (const auto found = cache.entries.find(path); found != cache.entries.end()) return found->second;
  }
  SharedFrame decoded = decode_file(path);
  if (!decoded) logger("zelvan_media::render")->warn("cannot show picture {}", path_display_text(path));
  const std::lock_guard lock(cache.mutex);
  return cache.entries.try_emplace(path, std::move(decoded)).first->second;
}

std::optional<Sprite> fit_image(const Frame& picture, const PixelBox& box) {
  const float iw = static_cast<float>(picture.width);
  const float ih = static_cast<float>(picture.height);
  const auto bw = static_cast<float>(saturating_cast<std::uint32_t>(nan_max(box.w, 2.0f)));
  const auto bh = static_cast<float>(saturating_cast<std::uint32_t>(nan_max(box.h, 2.0f)));
  const float height_ratio = bh / ih;
  const float s = std::isnan(height_ratio) ? bw / iw : nan_min(bw / iw, height_ratio);
  const auto even_side = [s](float side) {
    return std::max<std::uint32_t>(saturating_cast<std::uint32_t>(side * s), 2) & ~std::uint32_t{1};
  };
  const std::uint32_t nw = even_side(iw);
  const std::uint32_t nh = even_side(ih);
  auto fitted = nw >= picture.width ? resize(picture, nw, nh) : picture.scaled(nw, nh);
  if (!fitted) return std::nullopt;
  return Sprite{std::make_shared<const Frame>(std::move(fitted).value()),
                round_to<std::int32_t>(box.x + (box.w - static_cast<float>(nw)) * 0.5f),
                round_to<std::int32_t>(box.y + (box.h - static_cast<float>(nh)) * 0.5f)};
}

}  // namespace zelvan::media
