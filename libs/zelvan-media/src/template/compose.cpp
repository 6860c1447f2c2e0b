#include "zelvan/media/compose.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/kernels.hpp"
#include "frame/rows.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

namespace {

// ---- shapes ----------------------------------------------------------------------------------

// Signed distance of the offset (dx, dy) from the edge of a shape centred on the origin with
// half sizes (a, b): negative inside. A rounded rectangle with corner radius `radius`, or the
// inscribed ellipse.
float shape_distance(bool ellipse, float dx, float dy, float a, float b, float radius) {
  const float ha = nan_max(a, 0.0f);
  const float hb = nan_max(b, 0.0f);
  if (ellipse) {
    if (!(ha > 0.0f && hb > 0.0f)) return 1.0f;
    const float u = std::fabs(dx) / ha;
    const float v = std::fabs(dy) / hb;
    return nan_min(ha, hb) * (std::sqrt(u * u + v * v) - 1.0f);
  }
  const float r = nan_min(nan_min(ha, hb), radius);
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

Result<std::optional<Sprite>> shape_sprite(const kind::Rect& rect, float x, float y, float width,
                                           float height, float scale_y) {
  if (!(width > 0.0f) || !(height > 0.0f)) return std::optional<Sprite>{};
  const float left = std::floor(x);
  const float top = std::floor(y);
  const auto columns = saturating_cast<std::uint32_t>(nan_max(std::ceil(x + width) - left, 1.0f));
  const auto rows = saturating_cast<std::uint32_t>(nan_max(std::ceil(y + height) - top, 1.0f));
  auto made = Frame::blank(columns, rows);
  if (!made) return std::move(made).error();
  Frame& frame = *made;

  const float cx = x + width * 0.5f;
  const float cy = y + height * 0.5f;
  const float a = width * 0.5f;
  const float b = height * 0.5f;
  const float radius = nan_max(rect.radius * scale_y, 0.0f);
  const float border = nan_max(rect.border * scale_y, 0.0f);
  float gx = 1.0f;
  float gy = 0.0f;
  if (rect.gradient) {
    const float theta = rect.gradient->angle * 0.017453292f;
    gx = std::cos(theta);
    gy = std::sin(theta);
  }
  const float gradient_length = std::fabs(width * gx) + std::fabs(height * gy);
  const bool graded = rect.gradient && gradient_length > 0.0f;
  const auto fill_from = channels(rect.color);
  const auto fill_to = rect.gradient ? channels(rect.gradient->color) : fill_from;
  const auto border_color = channels(rect.border_color);

  const std::size_t stride = row_bytes(frame);
  for_each_row(rows, stride * 8, [&](std::size_t j) {
    const float dy = top + static_cast<float>(j) + 0.5f - cy;
    std::uint8_t* d = frame.data.data() + j * stride;
    for (std::uint32_t i = 0; i < columns; ++i, d += bytes_per_pixel) {
      const float dx = left + static_cast<float>(i) + 0.5f - cx;
      const float c = coverage(shape_distance(rect.ellipse, dx, dy, a, b, radius));
      if (!(c > 0.0f)) continue;
      auto color = fill_from;
      if (graded) {
        const float t = nan_min(nan_max((dx * gx + dy * gy) / gradient_length + 0.5f, 0.0f), 1.0f);
        color = mix(fill_from, fill_to, t);
      }
      if (border > 0.0f) {
        const float inner =
            shape_distance(rect.ellipse, dx, dy, a - border, b - border, nan_max(radius - border, 0.0f));
        color = mix(border_color, color, coverage(inner));
      }
      for (std::size_t ch = 0; ch < 3; ++ch) d[ch] = channel_byte(color[ch]);
      d[3] = kernels::rounded_byte(c * color[3]);
    }
  });
  return std::optional<Sprite>{Sprite{std::make_shared<const Frame>(std::move(frame)),
                                      saturating_cast<std::int32_t>(left),
                                      saturating_cast<std::int32_t>(top)}};
}

void composite(Frame& dst, const Frame& src, std::int32_t x, std::int32_t y, const ClipRect& clip,
               float opacity) {
  const auto a = round_to<std::uint32_t>(nan_min(nan_max(opacity, 0.0f), 1.0f) * 255.0f);
  if (a == 0) return;
  // 64-bit so that a position near the 32-bit limit cannot wrap.
  const std::int64_t x0 = std::max<std::int64_t>({clip.x0, x, 0});
  const std::int64_t y0 = std::max<std::int64_t>({clip.y0, y, 0});
  const std::int64_t x1 = std::min<std::int64_t>({std::int64_t{x} + src.width, dst.width, clip.x1});
  const std::int64_t y1 = std::min<std::int64_t>({std::int64_t{y} + src.height, dst.height, clip.y1});
  if (x0 >= x1 || y0 >= y1) return;

  const auto count = static_cast<std::size_t>(x1 - x0);
  const std::size_t dst_stride = row_bytes(dst);
  const std::size_t src_stride = row_bytes(src);
  for_each_row(static_cast<std::size_t>(y1 - y0), count * 8, [&](std::size_t r) {
    const std::int64_t row = y0 + static_cast<std::int64_t>(r);
    std::uint8_t* d = dst.data.data() + static_cast<std::size_t>(row) * dst_stride +
                      static_cast<std::size_t>(x0) * bytes_per_pixel;
    const std::uint8_t* s = src.data.data() + static_cast<std::size_t>(row - y) * src_stride +
                            static_cast<std::size_t>(x0 - x) * bytes_per_pixel;
    kernels::over_row(d, s, count, a);
  });
}

Result<Frame> resize(const Frame& src, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t dw = std::max<std::uint32_t>(width, 1);
  const std::uint32_t dh = std::max<std::uint32_t>(height, 1);
  auto made = Frame::blank(dw, dh);
  if (!made || src.width == 0 || src.height == 0) return made;
  Frame& out = *made;

  // The two source indices either side of output index i's centre and the weight of the second.
  struct Taps {
    std::uint32_t first;
    std::uint32_t second;
    float t;
  };
  auto taps = [](std::uint32_t i, float factor, std::uint32_t size) {
    const float last = static_cast<float>(size - 1);
    const float v = nan_min(nan_max((static_cast<float>(i) + 0.5f) * factor - 0.5f, 0.0f), last);
    const auto first = static_cast<std::uint32_t>(std::floor(v));
    return Taps{first, std::min(first + 1, size - 1), v - static_cast<float>(first)};
  };
  const float fx = static_cast<float>(src.width) / static_cast<float>(dw);
  const float fy = static_cast<float>(src.height) / static_cast<float>(dh);
  std::vector<std::uint32_t> left(dw);
  std::vector<std::uint32_t> right(dw);
  std::vector<float> tx(dw);
  for (std::uint32_t i = 0; i < dw; ++i) {
    const Taps col = taps(i, fx, src.width);
    left[i] = col.first;
    right[i] = col.second;
    tx[i] = col.t;
  }

  const std::size_t src_stride = row_bytes(src);
  const std::size_t dst_stride = row_bytes(out);
  parallel_rows(dh, dst_stride * 4, [&](std::size_t first, std::size_t last) {
    // The four corners of every output pixel's cell, gathered row by row; consecutive output
    // rows between the same two source rows share them.
    std::vector<std::uint8_t> corners(dst_stride * 4);
    std::uint8_t* const corner[4] = {corners.data(), corners.data() + dst_stride,
                                     corners.data() + 2 * dst_stride, corners.data() + 3 * dst_stride};
    std::uint32_t gathered_row = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t j = first; j < last; ++j) {
      const Taps row = taps(static_cast<std::uint32_t>(j), fy, src.height);
      if (row.first != gathered_row) {
        const std::uint8_t* r0 = src.data.data() + row.first * src_stride;
        const std::uint8_t* r1 = src.data.data() + row.second * src_stride;
        kernels::gather_row(corner[0], r0, left.data(), dw);
        kernels::gather_row(corner[1], r0, right.data(), dw);
        kernels::gather_row(corner[2], r1, left.data(), dw);
        kernels::gather_row(corner[3], r1, right.data(), dw);
        gathered_row = row.first;
      }
      kernels::bilinear_row(out.data.data() + j * dst_stride, corner[0], corner[1], corner[2], corner[3],
                            tx.data(), row.t, dw);
    }
  });
  return made;
}

}  // namespace zelvan::media
