#pragma once
// Helpers of the renderer tests: plain layers and pixel probes.
#include <cstdint>
#include <utility>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media::render_testing {

// An opaque white rectangle filling `bounds`, without animation.
inline Layer rect_layer(Box2 bounds) {
  Layer layer;
  layer.name = "box";
  layer.bounds = bounds;
  layer.kind = kind::Rect{{255, 255, 255, 255}, 0, std::nullopt, 0, opaque_black, false};
  return layer;
}

inline std::uint8_t alpha_at(const picture::Frame& frame, std::uint32_t x, std::uint32_t y) {
  return frame.data[(std::size_t{y} * frame.width + x) * 4 + 3];
}

// The first column of row `y` whose alpha is at least `min_alpha`, and one past the last.
inline std::pair<int, int> opaque_columns(const picture::Frame& frame, std::uint32_t y, std::uint8_t min_alpha) {
  int first = -1;
  int end = -1;
  for (std::uint32_t x = 0; x < frame.width; ++x) {
    if (alpha_at(frame, x, y) >= min_alpha) {
      if (first < 0) first = static_cast<int>(x);
      end = static_cast<int>(x) + 1;
    }
  }
  return {first, end};
}

}  // namespace zelvan::media::render_testing
