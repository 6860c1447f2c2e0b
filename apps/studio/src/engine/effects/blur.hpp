#pragma once
// Blur of an input's picture: three rounds of a separable box filter, close to a Gaussian.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

// Blur strengths up to this many pixels do nothing.
inline constexpr float no_blur = 0.5f;

// The box radius for a blur strength given in pixels of a 1080-line picture, scaled to
// `height` and rounded (halves away from zero), at least 1; none when `blur` is 0.5 or less.
// The radius never exceeds the picture's longer side: a larger one blurs no further but would
// cost time in proportion and overflow the running sums.
std::optional<std::uint32_t> blur_radius(float blur, std::uint32_t width, std::uint32_t height);

// One box-filter pass from tightly packed RGBA `source` into `target` (same size, no overlap),
// along rows (`horizontal`) or columns: each channel becomes the truncated mean of the
// 2·radius + 1 values around it, positions past an end repeating the end pixel. Lines run in
// parallel.
void box_pass(const std::uint8_t* source, std::uint8_t* target, std::uint32_t width, std::uint32_t height,
              std::uint32_t radius, bool horizontal);

// Horizontal and vertical passes, three times each, going back and forth between `frame` and
// `scratch` (a picture of the same size whose bytes are overwritten) so that nothing is
// allocated; the two may exchange their memory. For short windows each horizontal pass and the
// vertical one after it are done in one sweep.
void blur(picture::Frame& frame, std::uint32_t radius, picture::Frame& scratch);

// The same with the first pass reading `source` (a picture of the same size, or `frame`):
// the blur of `source` into `frame`.
void blur(const picture::Frame& source, picture::Frame& frame, std::uint32_t radius, picture::Frame& scratch);

}  // namespace zelvan::studio
