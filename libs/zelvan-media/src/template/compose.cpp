/*
 * Paints one rectangle or ellipse into a picture of its own, just large enough for the whole
 * pixels its box touches. At each pixel centre the signed distance to the edge is turned into the
 * covered share, which scales the alpha, while gradient and border decide the colour. The border
 * comes from a second distance, to the same shape shrunk by the border's width. Rows go through
 * for_each_row, and each writes its own stretch of the frame, so they share nothing that changes.
 */
#include "zelvan/media/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "zelvan/base/numbers.hpp"
#include "zelvan/picture/kernels.hpp"
#include "zelvan/picture/rows.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

namespace {

// ---- shapes ----------------------------------------------------------------------------------

// Signed distance of the offset (dx, dy) from the edge of a shape centred on the origin with
// half sizes (a, b): negative inside. A rounded rectangle with corner radius `radius`, or the
// inscribed ellipse.
float shape_distance(bool ellipse, float dx, float dy, float a, float b, float radius) {
  // A border wider than the shape makes the inner half sizes negative; they are held at zero.
  const float ha = nan_max(a, 0.0f);
  const float hb = nan_max(b, 0.0f);
  if (ellipse) {
    // An ellipse without area has no inside. The distance 1 gives coverage 0 and avoids a division
    // by zero.
    if (!(ha > 0.0f && hb > 0.0f)) return 1.0f;
    const float u = std::fabs(dx) / ha;
    const float v = std::fabs(dy) / hb;
    // Exact for a circle, an estimate otherwise: with half sizes 20 and 10, the point (22, 0)
    // gives 10 × (1.1 - 1) = 1, though the edge is 2 away.
    return nan_min(ha, hb) * (std::sqrt(u * u + v * v) - 1.0f);
  }
  const float r = nan_min(nan_min(ha, hb), radius);
  // Measured from the centre of the corner arc. With half sizes 10 and radius 4, the point (10, 0)
  // has qx 4 and qy -6, and the result is 4 + 0 - 4 = 0, on the edge.
  const float qx = std::fabs(dx) - ha + r;
  const float qy = std::fabs(dy) - hb + r;
  const float ox = nan_max(qx, 0.0f);
  const float oy = nan_max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + nan_min(nan_max(qx, qy), 0.0f) - r;
}

// How much of a pixel lies inside an edge at signed distance `d`, from 0 to 1.
float coverage(float d) { return nan_min(nan_max(0.5f - d, 0.0f), 1.0f); }

std::array<float, 4> channels(const Rgba& c) {
  return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
          static_cast<float>(c[3])};
}

// `from` + (`to` − `from`) × t for each channel.
std::array<float, 4> mix(const std::array<float, 4>& from, const std::array<float, 4>& to, float t) {
  std::array<float, 4> out;
  for (std::size_t c = 0; c < 4; ++c) out[c] = from[c] + (to[c] - from[c]) * t;
  return out;
}

// The byte of a colour channel: its integer part, held to 0..255.
std::uint8_t channel_byte(float v) {
  return saturating_cast<std::uint8_t>(nan_min(nan_max(v, 0.0f), 255.0f));
}

}  // namespace

Result<std::optional<picture::Sprite>> shape_sprite(const kind::Rect& rect, float x, float y, float width,
                                           float height, float scale_y) {
  // Written as a negation so that NaN sizes also end here, with no sprite and no error.
  if (!(width > 0.0f) || !(height > 0.0f)) return std::optional<picture::Sprite>{};
  const float left = std::floor(x);
  const float top = std::floor(y);
  // Counted from the floored left edge: x 10.3 and width 5 span pixels 10 to 15, so 6 columns.
  const auto columns = saturating_cast<std::uint32_t>(nan_max(std::ceil(x + width) - left, 1.0f));
  const auto rows = saturating_cast<std::uint32_t>(nan_max(std::ceil(y + height) - top, 1.0f));
  auto made = picture::Frame::blank(columns, rows);
  if (!made) return std::move(made).error();
  picture::Frame& frame = *made;

  const float cx = x + width * 0.5f;
  const float cy = y + height * 0.5f;
  const float a = width * 0.5f;
  const float b = height * 0.5f;
  const float radius = nan_max(rect.radius * scale_y, 0.0f);
  const float border = nan_max(rect.border * scale_y, 0.0f);
  float gx = 1.0f;
  float gy = 0.0f;
  if (rect.gradient) {
    // Degrees to radians. Angle 0 runs from left to right and 90 from top to bottom, since rows
    // grow downwards.
    const float theta = rect.gradient->angle * 0.017453292f;
    gx = std::cos(theta);
    gy = std::sin(theta);
  }
  // The box's extent along the gradient, so that `t` runs from 0 to 1 across it. At angle 0 a
  // width of 200 gives length 200, and dx -100 and 100 give 0 and 1.
  const float gradient_length = std::fabs(width * gx) + std::fabs(height * gy);
  const bool graded = rect.gradient && gradient_length > 0.0f;
  const auto fill_from = channels(rect.color);
  const auto fill_to = rect.gradient ? channels(rect.gradient->color) : fill_from;
  const auto border_color = channels(rect.border_color);

  const std::size_t stride = picture::row_bytes(frame);
  picture::for_each_row(rows, stride * 8, [&](std::size_t j) {
    const float dy = top + static_cast<float>(j) + 0.5f - cy;
    std::uint8_t* d = frame.data.data() + j * stride;
    for (std::uint32_t i = 0; i < columns; ++i, d += picture::bytes_per_pixel) {
      const float dx = left + static_cast<float>(i) + 0.5f - cx;
      const float c = coverage(shape_distance(rect.ellipse, dx, dy, a, b, radius));
      if (!(c > 0.0f)) continue;
      auto color = fill_from;
      if (graded) {
        const float t = nan_min(nan_max((dx * gx + dy * gy) / gradient_length + 0.5f, 0.0f), 1.0f);
        color = mix(fill_from, fill_to, t);
      }
      if (border > 0.0f) {
        // Inner coverage 1 keeps the fill, 0 gives the border colour, and values between soften
        // the line where they meet. The radius shrinks with the sides so the border stays even
        // around corners.
        const float inner =
            shape_distance(rect.ellipse, dx, dy, a - border, b - border, nan_max(radius - border, 0.0f));
        color = mix(border_color, color, coverage(inner));
      }
      for (std::size_t ch = 0; ch < 3; ++ch) d[ch] = channel_byte(color[ch]);
      // Coverage goes into the alpha alone and the colour bytes stay unmultiplied: half coverage
      // of alpha 200 stores 100.
      d[3] = picture::kernels::rounded_byte(c * color[3]);
    }
  });
  return std::optional<picture::Sprite>{picture::Sprite{std::make_shared<const picture::Frame>(std::move(frame)),
                                      saturating_cast<std::int32_t>(left),
                                      saturating_cast<std::int32_t>(top)}};
}

}  // namespace zelvan::media
