/*
 * Maps each output pixel back to the source pixel it shows. The function view turns zoom and pan
 * into a window given as fractions of the picture, and crop into a rectangle of output pixels. It
 * then works out one list of source columns and shares it between the workers, which fill the rows
 * in bands. Pixels outside the rectangle are zeroed, because the output may hold old bytes. Source
 * and output must be different pictures, as rows are still read while others are written.
 */
#include "engine/effects/view.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {

namespace view_kernels {

// Destination pixel i is source pixel columns[i]; whole pixels as 32-bit words, so that the
// loop becomes vector gathers.
[[gnu::always_inline]] inline void sample_pixels(const std::uint8_t* __restrict source,
                                                 const std::uint32_t* __restrict columns, std::size_t count,
                                                 std::uint8_t* __restrict target) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, source + std::size_t{columns[i]} * 4, 4);
    std::memcpy(target + i * 4, &pixel, 4);
  }
}

ZELVAN_KERNEL_VERSIONS_UP_TO_AVX2(sample_row,
                                  (const std::uint8_t* __restrict source, const std::uint32_t* __restrict columns,
                                   std::size_t count, std::uint8_t* __restrict target),
                                  sample_pixels(source, columns, count, target))

}  // namespace view_kernels

namespace {

constexpr float identity_tolerance = 0.001f;
constexpr float max_crop = 0.49f;

// Float to pixel index: truncates, saturating at 0 (NaN gives 0).
std::uint32_t to_pixel(float value) { return saturating_cast<std::uint32_t>(value); }

}  // namespace

bool view_is_identity(const View& view) {
  const auto near = [](float value, float target) { return std::fabs(value - target) < identity_tolerance; };
  return near(view.zoom, 1.0f) && near(view.x, 0.5f) && near(view.y, 0.5f) &&
         std::all_of(view.crop.begin(), view.crop.end(), [](float c) { return c <= identity_tolerance; });
}

void view(const picture::Frame& source, const View& view, picture::Frame& out) {
  const std::uint32_t width = source.width;
  const std::uint32_t height = source.height;
  const std::size_t stride = std::size_t{width} * 4;
  if (width == 0 || height == 0) return;
  const float w = float(width);
  const float h = float(height);

  // The share of the picture shown along each axis: zoom 2 gives 0.5. Holding zoom at 1 or more
  // keeps the share at most 1, so `free` is not negative and the clamps below have a valid range.
  const float visible = 1.0f / nan_max(view.zoom, 1.0f);
  const float free = 1.0f - visible;
  // With zoom 2 and x 0.9, 0.9 − 0.25 = 0.65 is held to 0.5, so the window stops at the picture's
  // edge.
  const float left = clamp_or_low(view.x - visible / 2.0f, 0.0f, free);
  const float top = clamp_or_low(view.y - visible / 2.0f, 0.0f, free);
  std::array<float, 4> crop{};
  // Two opposite crops of 0.49 still leave 0.02 of the side.
  for (std::size_t i = 0; i < 4; ++i) crop[i] = clamp_or_low(view.crop[i], 0.0f, max_crop);

  // Crop is a share of the window here but of the output in x0, so it hides edges without shifting
  // what stays. With width 1920, zoom 2, x 0.5 and crop[0] 0.1, sx0 = (0.25 + 0.05) · 1920 = 576
  // and x0 = 192.
  const float sx0 = (left + visible * crop[0]) * w;
  const float sy0 = (top + visible * crop[1]) * h;
  const float sw = std::max((left + visible - visible * crop[2]) * w - sx0, 1.0f);
  const float sh = std::max((top + visible - visible * crop[3]) * h - sy0, 1.0f);
  const std::uint32_t x0 = to_pixel(crop[0] * w);
  const std::uint32_t x1 = std::min(to_pixel((1.0f - crop[2]) * w), width);
  const std::uint32_t y0 = to_pixel(crop[1] * h);
  const std::uint32_t y1 = std::min(to_pixel((1.0f - crop[3]) * h), height);
  // A tiny picture can have no column or row left: width 1 with both sides cropped by 0.49 gives
  // x0 = 0 and x1 = 0.
  if (x0 >= x1 || y0 >= y1) {
    std::memset(out.data.data(), 0, out.data.size());
    return;
  }
  // The cropped margins: whole rows above and below, the sides of the rows between.
  std::memset(out.data.data(), 0, y0 * stride);
  std::memset(out.data.data() + y1 * stride, 0, (height - y1) * stride);

  // The source column of every destination column is the same on each row; the list is kept
  // for the next call (views run on the mixer thread).
  const float span_x = float(std::max<std::int64_t>(std::int64_t{x1} - x0, 1));
  const float span_y = float(std::max<std::int64_t>(std::int64_t{y1} - y0, 1));
  thread_local std::vector<std::uint32_t> kept_columns;
  // A lambda that named the thread_local itself would reach each worker's own list, not the one
  // filled here; the reference stays bound to the calling thread's.
  std::vector<std::uint32_t>& columns = kept_columns;  // this thread's, also for the workers
  columns.resize(x1 - x0);
  for (std::uint32_t x = x0; x < x1; ++x)
    columns[x - x0] = std::min(to_pixel(float(x - x0) / span_x * sw + sx0), width - 1);

  const auto sample_row = view_kernels::sample_row.widest();
  parallel_rows(y1 - y0, (x1 - x0) * 4, [&](std::size_t first, std::size_t last) {
    for (std::size_t row = first; row < last; ++row) {
      const auto y = static_cast<std::uint32_t>(row) + y0;
      // Float rounding can land on the far edge, one past the last row, hence the min.
      const std::uint32_t sy = std::min(to_pixel(float(y - y0) / span_y * sh + sy0), height - 1);
      std::uint8_t* target = out.data.data() + y * stride;
      std::memset(target, 0, std::size_t{x0} * 4);
      sample_row(source.data.data() + sy * stride, columns.data(), columns.size(), target + x0 * 4);
      std::memset(target + std::size_t{x1} * 4, 0, (width - x1) * 4);
    }
  });
}

}  // namespace zelvan::studio
