// Picture files of image layers: read safely, decoded to straight-alpha RGBA (PNG with libpng,
// JPEG with libjpeg-turbo) into a bounded cache, and fitted into their box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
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

}  // namespace

std::optional<Frame> decode_picture(std::string_view bytes) {
  constexpr std::string_view png_signature = "\x89PNG\r\n\x1a\n";
  constexpr std::string_view jpeg_signature = "\xFF\xD8\xFF";
  if (bytes.starts_with(png_signature)) return decode_png(bytes);
  if (bytes.starts_with(jpeg_signature)) return decode_jpeg(bytes);
  return std::nullopt;
}

namespace {

std::string lower_extension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return ext;
}

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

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

ImageCache::ImageCache(Limits limits, std::shared_ptr<spdlog::logger> log, std::function<Clock::time_point()> now)
    : limits_(limits), log_(std::move(log)), now_(std::move(now)) {}

ImageCache::Loaded ImageCache::load_identified(const std::filesystem::path& path,
                                               spdlog::level::level_enum failure_level) {
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = failed_.find(path.native());
        found != failed_.end() && now_() - found->second < limits_.failure_life)
      return {};
  }
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    fail(path, failure_level);
    return {};
  }
  const auto identity = [](const struct stat& st) {
    return std::pair{FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                     Version{static_cast<std::uint64_t>(st.st_size),
                             nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)}};
  };
  const auto [key, version] = identity(before);
  std::string text(5 * sizeof(std::uint64_t), '\0');
  const std::uint64_t fields[5] = {key.device, key.inode, version.size, static_cast<std::uint64_t>(version.mtime_ns),
                                   static_cast<std::uint64_t>(version.ctime_ns)};
  std::memcpy(text.data(), fields, text.size());
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end() && found->second.version == version) {
      recent_.splice(recent_.begin(), recent_, found->second.recent);
      return {found->second.frame, std::move(text)};
    }
  }
  SharedFrame decoded = decode_file(path);
  if (!decoded) {
    fail(path, failure_level);
    return {};
  }
  {
    const std::lock_guard lock(mutex_);
    // Shown again when it breaks later.
    if (logged_.erase(path.native()) > 0) std::erase(logged_order_, path.native());
  }
  // Changed while it was read: shown, but not kept under the identity seen before.
  struct stat after {};
  if (::stat(path.c_str(), &after) != 0 || identity(after) != identity(before))
    return {std::move(decoded), std::move(text)};
  return {store(key, version, std::move(decoded)), std::move(text)};
}

SharedFrame ImageCache::store(const FileKey& key, const Version& version, SharedFrame frame) {
  const std::lock_guard lock(mutex_);
  if (const auto found = entries_.find(key); found != entries_.end()) {
    if (found->second.version == version) {
      recent_.splice(recent_.begin(), recent_, found->second.recent);
      return found->second.frame;
    }
    bytes_ -= found->second.frame->data.size();
    recent_.erase(found->second.recent);
    entries_.erase(found);
  }
  const std::uint64_t cost = frame->data.size();
  if (cost > limits_.max_bytes) return frame;  // shown, but it would push out everything else
  while (bytes_ + cost > limits_.max_bytes && !recent_.empty()) {
    const auto oldest = entries_.find(recent_.back());
    bytes_ -= oldest->second.frame->data.size();
    entries_.erase(oldest);
    recent_.pop_back();
  }
  recent_.push_front(key);
  entries_.emplace(key, Entry{version, frame, recent_.begin()});
  bytes_ += cost;
  return frame;
}

void ImageCache::fail(const std::filesystem::path& path, spdlog::level::level_enum level) {
  bool first = false;
  {
    const std::lock_guard lock(mutex_);
    const auto now = now_();
    std::erase_if(failed_, [&](const auto& failure) { return now - failure.second >= limits_.failure_life; });
    if (failed_.size() >= limits_.max_remembered_paths) {
      failed_.erase(std::min_element(failed_.begin(), failed_.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    failed_.insert_or_assign(path.native(), now);
    first = logged_.insert(path.native()).second;
    if (first) {
      logged_order_.push_back(path.native());
      if (logged_order_.size() > limits_.max_remembered_paths) {
        logged_.erase(logged_order_.front());
        logged_order_.pop_front();
      }
    }
  }
  if (first) log_->log(level, "cannot show picture {}", path_display_text(path));
}

std::size_t ImageCache::entry_count() {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::uint64_t ImageCache::byte_count() {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

ImageCache& images_cache() {
  static ImageCache cache({}, logger("zelvan_media::render"));
  return cache;
}

SharedFrame load_image(const std::filesystem::path& path, spdlog::level::level_enum failure_level) {
  return images_cache().load(path, failure_level);
}

ImageCache::Loaded load_identified_image(const std::filesystem::path& path) {
  return images_cache().load_identified(path, spdlog::level::warn);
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
