#pragma once
// What the renderer's modules share: the bounded sprite and strip caches and the two sprite
// makers that live in modules of their own (pictures, tickers).
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "zelvan/media/frame.hpp"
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

ClearingCache<Sprite>& sprites_cache();  // SPRITES: at most 401
ClearingCache<Strip>& strips_cache();    // STRIPS: at most 33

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

// The decoded picture of a file (IMAGES), none when it cannot be read.
SharedFrame load_image(const std::filesystem::path& path);

// The picture fitted into the box, keeping its aspect ratio, centred.
std::optional<Sprite> fit_image(const Frame& picture, const PixelBox& box);

// The ticker picture of a layer for its shown text at the timeline's travel.
std::optional<Sprite> ticker_sprite(const Layer& layer, const kind::Ticker& ticker, std::string_view text,
                                    const Timeline& timeline, std::uint32_t width, std::uint32_t height);

}  // namespace zelvan::media
