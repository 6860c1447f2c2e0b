/*
 * Lays one frame over another at a whole-pixel offset, and resamples a frame to a new size with
 * bilinear filtering. Both settle the geometry first, then hand whole rows to the row kernels,
 * which do the pixel arithmetic and trust the pointers and counts they get. Rows are written
 * independently of each other, so the lambdas share only values that stay fixed while they run.
 */
#include "zelvan/picture/composite.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "zelvan/picture/kernels.hpp"
#include "zelvan/picture/rows.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::picture {

void composite(Frame& dst, const Frame& src, std::int32_t x, std::int32_t y, const ClipRect& clip,
               float opacity) {
  // The kernel takes opacity as 0 to 255: 0.2 becomes 51, and 255 selects its full-opacity loop. A
  // tiny opacity such as 0.001 rounds to 0 and draws nothing.
  const auto a = round_to<std::uint32_t>(nan_min(nan_max(opacity, 0.0f), 1.0f) * 255.0f);
  if (a == 0) return;
  // 64-bit so that a position near the 32-bit limit cannot wrap.
  const std::int64_t x0 = std::max<std::int64_t>({clip.x0, x, 0});
  const std::int64_t y0 = std::max<std::int64_t>({clip.y0, y, 0});
  // With a 100-wide source at x = -30, a 200-wide destination and a clip of 0 to 50, x0 is 0 and
  // x1 is min(70, 200, 50) = 50, so 50 pixels are read from source column 30 on.
  const std::int64_t x1 = std::min<std::int64_t>({std::int64_t{x} + src.width, dst.width, clip.x1});
  const std::int64_t y1 = std::min<std::int64_t>({std::int64_t{y} + src.height, dst.height, clip.y1});
  // Also keeps the differences below positive before they are cast to unsigned.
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
  // Besides passing on a failure, this returns an all-zero frame for an empty source, since size -
  // 1 in taps would wrap.
  if (!made || src.width == 0 || src.height == 0) return made;
  Frame& out = *made;

  // The two source indices either side of output index i's centre and the weight of the second.
  struct Taps {
    std::uint32_t first;
    std::uint32_t second;
    float t;
  };
  // Pixel centres are mapped, not corners. Going from 4 to 2, output 0 lands on 0.5 × 2 - 0.5 =
  // 0.5, an even mix of sources 0 and 1. Going from 2 to 4, output 3 lands on 1.25, is held to 1,
  // and takes source 1 for both taps.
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
    // No source row can have this index, so the first pass always gathers.
    std::uint32_t gathered_row = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t j = first; j < last; ++j) {
      const Taps row = taps(static_cast<std::uint32_t>(j), fy, src.height);
      // The second row follows from the first, so comparing the first is enough. The weight row.t
      // still changes per output row, so the blend below runs each time.
      if (row.first != gathered_row) {
        const std::uint8_t* r0 = src.data.data() + row.first * src_stride;
        const std::uint8_t* r1 = src.data.data() + row.second * src_stride;
        kernels::gather_row(corner[0], r0, left.data(), dw);
        kernels::gather_row(corner[1], r0, right.data(), dw);
        kernels::gather_row(corner[2], r1, left.data(), dw);
        kernels::gather_row(corner[3], r1, right.data(), dw);
        gathered_row = row.first;
      }
      // The kernel weights colours by alpha, so transparent neighbours do not tint visible edges.
      kernels::bilinear_row(out.data.data() + j * dst_stride, corner[0], corner[1], corner[2], corner[3],
                            tx.data(), row.t, dw);
    }
  });
  return made;
}

}  // namespace zelvan::picture
