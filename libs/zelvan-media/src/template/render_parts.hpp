#pragma once
// What the renderer's modules share: the bounded sprite and strip caches and the two sprite
// makers that live in modules of their own (pictures, tickers).
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <spdlog/common.h>
#include <spdlog/logger.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/media/ticker.hpp"

namespace zelvan::media {

// A map from sprite key to value, emptied whole when an insertion finds it holding more than
// `limit` entries. Its mutex is held only inside get and insert.
template <typename Value>
class ClearingCache {
 public:
  explicit constexpr ClearingCache(std::size_t limit) : limit_(limit) {}

  std::optional<Value> get(std::uint64_t key) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
  }

  void insert(std::uint64_t key, Value value) {
    const std::lock_guard lock(mutex_);
    if (entries_.size() > limit_) entries_.clear();
    entries_.insert_or_assign(key, std::move(value));
  }

  std::size_t size() {
    const std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  const std::size_t limit_;
  std::mutex mutex_;
  std::unordered_map<std::uint64_t, Value> entries_;  // guarded by mutex_
};

ClearingCache<picture::Sprite>& sprites_cache();  // SPRITES: at most 401
// STRIPS: at most 33; none for a text whose strip cannot be drawn (too wide), so that it is
// not laid out again every frame.
ClearingCache<std::optional<Strip>>& strips_cache();

// Output pixels of a layer's box.
struct PixelBox {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

inline std::int32_t to_i32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

PixelBox pixel_box(const Box2& bounds, std::uint32_t width, std::uint32_t height);

// Decoded pictures of files, bounded by their decoded bytes (least recently used out) and keyed
// by the file's identity (device, inode), so every spelling of one file shares an entry; an entry
// whose file changed size, modification or status-change time is decoded again. A path that
// cannot be shown is remembered only for `failure_life` (a file that appears later is picked up)
// and logged once. The mutex is held only to look up and to insert, never while a file is read or
// decoded, so a slow disk or a large picture stalls no other renderer; two threads meeting the
// same new file may both decode it, and the first stored result wins.
class ImageCache {
 public:
  using Clock = std::chrono::steady_clock;
  struct Limits {
    std::uint64_t max_bytes = 512ull << 20;
    Clock::duration failure_life = std::chrono::seconds(5);
    std::size_t max_remembered_paths = 1024;  // failures and logged paths, each
  };

  explicit ImageCache(Limits limits, std::shared_ptr<spdlog::logger> log,
                      std::function<Clock::time_point()> now = &Clock::now);

  struct Loaded {
    picture::SharedFrame frame;     // none when the file cannot be shown
    std::string identity;  // the file's device, inode, size and times: one text per picture
  };

  // The picture, none when it cannot be read; a failure is logged at `failure_level`.
  Loaded load_identified(const std::filesystem::path& path, spdlog::level::level_enum failure_level);
  picture::SharedFrame load(const std::filesystem::path& path, spdlog::level::level_enum failure_level) {
    return load_identified(path, failure_level).frame;
  }

  std::size_t entry_count();
  std::uint64_t byte_count();

 private:
  struct FileKey {
    std::uint64_t device;
    std::uint64_t inode;
    auto operator<=>(const FileKey&) const = default;
  };
  struct Version {
    std::uint64_t size;
    std::int64_t mtime_ns;
    std::int64_t ctime_ns;  // also changes when a rewrite restores the modification time
    bool operator==(const Version&) const = default;
  };
  struct Entry {
    Version version;
    picture::SharedFrame frame;
    std::list<FileKey>::iterator recent;
  };

  void fail(const std::filesystem::path& path, spdlog::level::level_enum level);
  picture::SharedFrame store(const FileKey& key, const Version& version, picture::SharedFrame frame);

  const Limits limits_;
  const std::shared_ptr<spdlog::logger> log_;
  const std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::map<FileKey, Entry> entries_;                            // guarded by mutex_
  std::list<FileKey> recent_;                                   // most recently used first; guarded
  std::uint64_t bytes_ = 0;                                     // guarded by mutex_
  std::unordered_map<std::string, Clock::time_point> failed_;  // path → when; guarded by mutex_
  std::unordered_set<std::string> logged_;                      // guarded by mutex_
  std::deque<std::string> logged_order_;                        // oldest first; guarded by mutex_
};

// IMAGES: the process's pictures, 512 MB at most.
ImageCache& images_cache();

// The decoded picture of a file (IMAGES), none when it cannot be read.
picture::SharedFrame load_image(const std::filesystem::path& path,
                       spdlog::level::level_enum failure_level = spdlog::level::warn);
ImageCache::Loaded load_identified_image(const std::filesystem::path& path);

// The picture fitted into the box, keeping its aspect ratio, centred.
std::optional<picture::Sprite> fit_image(const picture::Frame& picture, const PixelBox& box);

// The ticker picture of a layer for its shown text at the timeline's travel.
std::optional<picture::Sprite> ticker_sprite(const Layer& layer, const kind::Ticker& ticker, std::string_view text,
                                    const Timeline& timeline, std::uint32_t width, std::uint32_t height);

}  // namespace zelvan::media
