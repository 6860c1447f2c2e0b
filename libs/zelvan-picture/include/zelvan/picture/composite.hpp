#pragma once
// Pixel operations beside those of Frame: straight-alpha "over" compositing of a sprite, and
// bilinear resampling that ignores the colour of transparent pixels. Every byte follows exact
// formulas, so the same inputs always give the same pictures, whatever the thread count.
//
// Threads: each call spreads its rows over the process-wide pool (parallel_rows) and returns
// when all are done; source frames are only read and may be shared meanwhile.
#include <cstdint>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture {

// Pixels that compositing may change: columns x0 up to x1 and rows y0 up to y1, ends excluded.
struct ClipRect {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
};

// Lays `src`, top-left corner at (x, y), over `dst` inside `clip` with straight-alpha "over"
// (the colour is divided by the resulting alpha), the source alpha scaled by `opacity`.
void composite(Frame& dst, const Frame& src, std::int32_t x, std::int32_t y, const ClipRect& clip,
               float opacity);

// `src` resampled to max(width, 1) × max(height, 1) with bilinear filtering weighted by alpha,
// so transparent pixels lend no colour to their neighbours. A transparent picture when `src`
// is empty. Fails only when the asked size is too large to allocate.
Result<Frame> resize(const Frame& src, std::uint32_t width, std::uint32_t height);

}  // namespace zelvan::picture
