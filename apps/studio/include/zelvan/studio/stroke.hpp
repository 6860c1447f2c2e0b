#pragma once
// One telestrator line, drawn from a browser over the program picture. Coordinates are
// fractions of the picture, so a stroke covers the same part of the picture at any size.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace zelvan::studio {

struct Stroke {
  // Pointer positions in drawing order: x of the width (0 left, 1 right), y of the height
  // (0 top, 1 bottom). Positions a little outside the picture are kept; the drawing clips them.
  std::vector<std::pair<float, float>> points;
  // Red, green, blue, and the line's opacity.
  std::array<std::uint8_t, 4> color{};
  // Line thickness (diameter) as a fraction of the picture height.
  float width = 0.0f;

  // Coordinates are clamped to this range when read: a point far outside the picture draws
  // nothing more, and the mixer's pixel arithmetic stays within bounds.
  static constexpr float min_coordinate = -1.0f;
  static constexpr float max_coordinate = 2.0f;

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

}  // namespace zelvan::studio
