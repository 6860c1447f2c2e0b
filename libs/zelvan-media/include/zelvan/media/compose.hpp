#pragma once
// The title renderer's own pixel operations beside those of Frame: the soft-edged picture of a
// rectangle or ellipse layer, straight-alpha "over" compositing of a sprite, and bilinear
// resampling that ignores the colour of transparent pixels. Every byte follows exact formulas,
// so the same inputs always give the same pictures, whatever the thread count.
//
// Threads: each call spreads its rows over the process-wide pool (parallel_rows) and returns
// when all are done; source frames are only read and may be shared meanwhile.
#include <cstdint>
#include <optional>

#include "zelvan/media/frame.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::media {

namespace kind {
struct Rect;
}

// The picture of a Rect layer whose box is (x, y, width, height) in output pixels; `scale_y`
// turns the layer's radius and border from design into output pixels. The sprite starts at
// (⌊x⌋, ⌊y⌋) and covers every pixel the box touches; colour is not premultiplied, the shape's
// soft edge lives in alpha only. No sprite for a box whose width or height is not above 0.
// Fails only when the box is too large to allocate.
Result<std::optional<Sprite>> shape_sprite(const kind::Rect& rect, float x, float y, float width,
                                           float height, float scale_y);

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

}  // namespace zelvan::media
