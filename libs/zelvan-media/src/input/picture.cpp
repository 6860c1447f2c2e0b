// Still pictures: decoded by the shared picture reader (any format it knows, sizes checked before
// decoding) and letterboxed into the input.
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "zelvan/base/numbers.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::media {
namespace {

// The pixels of the pictures being decoded at one time, all inputs together. A picture is
// decoded whole at its own size (up to 8192 × 8192: 256 MiB, and as much again inside some
// decoders) and kept only as its letterboxed copy at the input's size. Inputs build on threads
// of their own, so without a bound twenty large pictures added at once would all be whole in
// memory together. The budget lets two pictures of the largest size decode at a time (each a
// second or more of work), or more smaller ones side by side.
class DecodeBudget {
 public:
  static constexpr std::uint64_t pixels = 2 * picture::max_picture_pixels;

  // Waits until `wanted` pixels are free and takes them.
  std::uint64_t take(std::uint64_t wanted) {
    const std::uint64_t taken = std::min(wanted, picture::max_picture_pixels);  // larger ones are refused anyway
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return in_use_ + taken <= pixels; });
    in_use_ += taken;
    return taken;
  }
  void give_back(std::uint64_t taken) {
    {
      std::lock_guard lock(mutex_);
      in_use_ -= taken;
    }
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t in_use_ = 0;  // guarded by mutex_
};

DecodeBudget& decode_budget() {
  static DecodeBudget* const shared = new DecodeBudget();  // builder threads may outlive statics
  return *shared;
}

// A share of the budget, held while a full-size picture exists.
class DecodeShare {
 public:
  explicit DecodeShare(std::uint64_t pixels) : taken_(decode_budget().take(pixels)) {}
  ~DecodeShare() { decode_budget().give_back(taken_); }
  DecodeShare(const DecodeShare&) = delete;
  DecodeShare& operator=(const DecodeShare&) = delete;

 private:
  std::uint64_t taken_;
};

}  // namespace

Result<picture::Frame> InputRuntime::load_picture(const std::filesystem::path& path) const {
  const auto bytes = picture::read_picture_file(path);
  if (!bytes) return Error(bytes.error()).context(path.string());
  // A header that cannot be read fails in the decoder below, which takes no memory for it.
  const auto header = picture::read_picture_header(*bytes);
  const DecodeShare share(header ? std::uint64_t{header->width} * header->height : 0);
  auto picture = picture::decode_picture(*bytes);
  if (!picture) return std::move(picture).context(path.string());
  auto fitted = fit_picture(*picture);
  if (!fitted) return std::move(fitted).context(path.string());
  return fitted;
}

Result<picture::Frame> InputRuntime::fit_picture(const picture::Frame& picture_frame) const {
  const picture::Frame* picture = &picture_frame;
  auto canvas = picture::Frame::blank(width, height);
  if (!canvas) return canvas;

  // Fit inside, keep the aspect ratio; sizes at least 2 and even.
  const float canvas_w = static_cast<float>(width);
  const float canvas_h = static_cast<float>(height);
  const float scale = nan_min(canvas_w / static_cast<float>(picture->width),
                              canvas_h / static_cast<float>(picture->height));
  auto fitted = [scale](std::uint32_t side) {
    const auto scaled = saturating_cast<std::uint32_t>(static_cast<float>(side) * scale);
    return std::max<std::uint32_t>(scaled, 2) & ~std::uint32_t{1};
  };
  const float sw = static_cast<float>(fitted(picture->width));
  const float sh = static_cast<float>(fitted(picture->height));
  canvas->draw(*picture, {(canvas_w - sw) / 2 / canvas_w, (canvas_h - sh) / 2 / canvas_h, sw / canvas_w, sh / canvas_h},
               1.0f);
  return canvas;
}

}  // namespace zelvan::media
