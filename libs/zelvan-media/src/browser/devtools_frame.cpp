/*
 * Turns a screencast event's Base64 image into a straight-alpha frame of the requested size. The
 * text becomes bytes, the bytes a picture, and its colours are then divided by their alpha;
 * resampling follows only when the size differs. A failure on the way gives no frame instead of an
 * error, so the session skips that picture and goes on.
 */
#include "browser/devtools_frame.hpp"

#include <algorithm>
#include <cstring>

#include "zelvan/base/base64.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::media::browser {

namespace {

// The browser's screencast pictures hold its compositor's premultiplied colours, whatever the
// format says; a Frame holds straight alpha.
void unpremultiply(picture::Frame& frame) {
  for (std::size_t i = 0; i < frame.data.size(); i += 4) {
    std::uint8_t* p = &frame.data[i];
    const unsigned alpha = p[3];
    // Alpha 0 would divide by zero, and 255 leaves the colours as they are.
    if (alpha == 0 || alpha == 255) continue;
    // Half of alpha is added to round: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
    // cap holds a colour greater than its alpha at 255.
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + alpha / 2) / alpha));
  }
}

// `image` stretched to width × height with nearest sampling, its pixels copied as they are.
std::optional<picture::Frame> stretched(const picture::Frame& image, std::uint32_t width,
                                        std::uint32_t height) {
  auto frame = picture::Frame::blank(width, height);
  if (!frame) return std::nullopt;
  for (std::uint32_t y = 0; y < height; ++y) {
    // As y < height, sy stays below image.height: row 3 of 4 from a picture 2 high reads row 3 * 2
    // / 4 = 1.
    const std::uint64_t sy = std::uint64_t{y} * image.height / height;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t sx = std::uint64_t{x} * image.width / width;
      std::memcpy(&frame->data[(std::uint64_t{y} * width + x) * 4], &image.data[(sy * image.width + sx) * 4],
                  4);
    }
  }
  return std::move(frame).value();
}

}  // namespace

std::optional<picture::Frame> frame_from_image(std::string_view base64, std::uint32_t width,
                                               std::uint32_t height) {
  const auto bytes = decode_base64(base64);
  if (!bytes) return std::nullopt;
  auto image = picture::decode_picture(*bytes);
  if (!image || image->width == 0 || image->height == 0) return std::nullopt;
  unpremultiply(*image);
  if (image->width == width && image->height == height) return std::move(*image);
  return stretched(*image, width, height);
}

}  // namespace zelvan::media::browser
