// Picture files of image layers: read and decoded by the shared picture reader into a bounded
// cache, and fitted into their box.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>

#include "render_parts.hpp"
#include "zelvan/picture/composite.hpp"
#include "zelvan/picture/picture_file.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::media {

namespace {

// One whole number, so that two versions written within the same second can still be told apart.
std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// The decoder is the one the extension names: a file whose bytes are another format's is refused.
picture::SharedFrame decode_file(const std::filesystem::path& path) {
  const auto format = picture::picture_format_of_extension(path);
  // An unknown extension counts as a failed picture, and the file is not opened.
  if (!format) return nullptr;
  // Opened without blocking, so a FIFO or a device named by a template cannot hang the renderer.
  auto frame = picture::load_picture_file(path, format);
  if (!frame) return nullptr;
  // Shared ownership lets a frame outlive its cache entry while someone still draws it.
  return std::make_shared<const picture::Frame>(std::move(frame).value());
}

}  // namespace

// Failures are aged by `now`, so the caller chooses the clock that decides when a path is tried
// again.
ImageCache::ImageCache(Limits limits, std::shared_ptr<spdlog::logger> log, std::function<Clock::time_point()> now)
    : limits_(limits), log_(std::move(log)), now_(std::move(now)) {}

// The lock is held for the lookups but not during stat and decoding, so a slow file does not hold
// up other pictures. Two threads may therefore decode the same file at once; store then settles on
// one frame.
ImageCache::Loaded ImageCache::load_identified(const std::filesystem::path& path,
                                               spdlog::level::level_enum failure_level) {
  {
    const std::lock_guard lock(mutex_);
    // A path that failed a short while ago gives an empty result without touching the disk, until
    // `failure_life` has passed.
    if (const auto found = failed_.find(path.native());
        found != failed_.end() && now_() - found->second < limits_.failure_life)
      return {};
  }
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    fail(path, failure_level);
    return {};
  }
  // Device and inode name the file, so two paths to one file share an entry. Size and both times
  // name its version; the change time also moves when a program sets the modification time back.
  const auto identity = [](const struct stat& st) {
    return std::pair{FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                     Version{static_cast<std::uint64_t>(st.st_size),
                             nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)}};
  };
  const auto [key, version] = identity(before);
  // Five numbers of 8 bytes make 40 raw bytes. They may include zeros, so the text must be handled
  // by its length.
  std::string text(5 * sizeof(std::uint64_t), '\0');
  const std::uint64_t fields[5] = {key.device, key.inode, version.size, static_cast<std::uint64_t>(version.mtime_ns),
                                   static_cast<std::uint64_t>(version.ctime_ns)};
  std::memcpy(text.data(), fields, text.size());
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end() && found->second.version == version) {
      // Splicing moves the node to the front without invalidating the iterator kept in the entry.
      recent_.splice(recent_.begin(), recent_, found->second.recent);
      return {found->second.frame, std::move(text)};
    }
  }
  picture::SharedFrame decoded = decode_file(path);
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

// Keeps `bytes_` equal to the summed data sizes of the entries, and `recent_` holding the same
// keys as `entries_`, newest use first. Each change below must touch all three.
picture::SharedFrame ImageCache::store(const FileKey& key, const Version& version, picture::SharedFrame frame) {
  const std::lock_guard lock(mutex_);
  if (const auto found = entries_.find(key); found != entries_.end()) {
    // Another thread stored this version in the meantime: its frame is returned and ours is
    // dropped, so callers share one copy.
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
  // Drops the least recently used until the new frame fits. With a limit of 100 and frames of 40,
  // 30 and 20, oldest first, a frame of 25 pushes out the 40 and leaves 75 in use.
  while (bytes_ + cost > limits_.max_bytes && !recent_.empty()) {
    const auto oldest = entries_.find(recent_.back());
    bytes_ -= oldest->second.frame->data.size();
    entries_.erase(oldest);
    recent_.pop_back();
  }
  // Pushed before the entry is made, because the entry stores the iterator to this node.
  recent_.push_front(key);
  entries_.emplace(key, Entry{version, frame, recent_.begin()});
  bytes_ += cost;
  return frame;
}

// Keeps two memories per path: `failed_` holds back new attempts for a while, and `logged_` holds
// back repeated messages until the picture loads again.
void ImageCache::fail(const std::filesystem::path& path, spdlog::level::level_enum level) {
  bool first = false;
  {
    const std::lock_guard lock(mutex_);
    const auto now = now_();
    // Expired failures go first; if the map is still full, the earliest one makes room.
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
        // A path pushed out here may be logged once more if it fails again.
        logged_.erase(logged_order_.front());
        logged_order_.pop_front();
      }
    }
  }
  // Logged after the lock is released, so writing the message does not hold up other loads.
  if (first) log_->log(level, fmt::format("cannot show picture {}", path_display_text(path)));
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
  // Made on first use; the language makes sure that threads arriving together get the same one.
  static ImageCache cache({}, logger("zelvan_media::render"));
  return cache;
}

picture::SharedFrame load_image(const std::filesystem::path& path, spdlog::level::level_enum failure_level) {
  return images_cache().load(path, failure_level);
}

ImageCache::Loaded load_identified_image(const std::filesystem::path& path) {
  return images_cache().load_identified(path, spdlog::level::warn);
}

std::optional<picture::Sprite> fit_image(const picture::Frame& picture, const PixelBox& box) {
  const float iw = static_cast<float>(picture.width);
  const float ih = static_cast<float>(picture.height);
  const auto bw = static_cast<float>(saturating_cast<std::uint32_t>(nan_max(box.w, 2.0f)));
  const auto bh = static_cast<float>(saturating_cast<std::uint32_t>(nan_max(box.h, 2.0f)));
  const float height_ratio = bh / ih;
  // The smaller ratio lets the whole picture fit with its proportions kept. A 1000×500 picture in
  // a 250×250 box has ratios 0.25 and 0.5, so 0.25 is used.
  const float s = std::isnan(height_ratio) ? bw / iw : nan_min(bw / iw, height_ratio);
  const auto even_side = [s](float side) {
    // Clears the lowest bit to make the side even, after holding it to at least 2: in that example
    // 125 becomes 124.
    return std::max<std::uint32_t>(saturating_cast<std::uint32_t>(side * s), 2) & ~std::uint32_t{1};
  };
  const std::uint32_t nw = even_side(iw);
  const std::uint32_t nh = even_side(ih);
  auto fitted = nw >= picture.width ? picture::resize(picture, nw, nh) : picture.scaled(nw, nh);
  if (!fitted) return std::nullopt;
  return picture::Sprite{std::make_shared<const picture::Frame>(std::move(fitted).value()),
                round_to<std::int32_t>(box.x + (box.w - static_cast<float>(nw)) * 0.5f),
                round_to<std::int32_t>(box.y + (box.h - static_cast<float>(nh)) * 0.5f)};
}

}  // namespace zelvan::media
