#pragma once
// One telestrator line, drawn from a browser over the program picture. Coordinates are
// fractions of the picture, so a stroke covers the same part of the picture at any size.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvan/base/json.hpp"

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

// Reads a drawing request's body: {"points": [[x, y], …], "color": [r, g, b, a], "width": w}
// (or [points, color, width]). A failure inside a field names where it lies, as in
// "points[2][0]: invalid type: string \"a\", expected f32 at line 1 column 21"; its kind tells
// malformed JSON (Syntax, Eof) from a body that is no stroke (Data).
json::Parsed<Stroke> read_stroke(std::string_view body);

void json_read(json::Reader& r, Stroke& out);

}  // namespace zelvan::studio
