#pragma once
// The title renderer's own pixel operation beside those of the picture library: the soft-edged
// picture of a rectangle or ellipse layer. Every byte follows exact formulas, so the same inputs
// always give the same pictures, whatever the thread count.
//
// Threads: each call spreads its rows over the process-wide pool (parallel_rows) and returns
// when all are done.
#include <optional>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::media {

namespace kind {
struct Rect;
}

// The picture of a Rect layer whose box is (x, y, width, height) in output pixels; `scale_y`
// turns the layer's radius and border from design into output pixels. The sprite starts at
// (⌊x⌋, ⌊y⌋) and covers every pixel the box touches; colour is not premultiplied, the shape's
// soft edge lives in alpha only. No sprite for a box whose width or height is not above 0.
// Fails only when the box is too large to allocate.
Result<std::optional<picture::Sprite>> shape_sprite(const kind::Rect& rect, float x, float y, float width,
                                                    float height, float scale_y);

}  // namespace zelvan::media
