#include "zelvan/studio/stroke_json.hpp"

#include <algorithm>

namespace zelvan::studio {
namespace {

const auto& stroke_description() {
  static const auto description =
      json::record<Stroke>("Stroke", json::field("points", &Stroke::points),
                           json::field("color", &Stroke::color), json::field("width", &Stroke::width));
  return description;
}

}  // namespace

void json_read(json::Reader& r, Stroke& out) {
  stroke_description().read(r, out);
  for (auto& [x, y] : out.points) {
    x = std::clamp(x, Stroke::min_coordinate, Stroke::max_coordinate);
    y = std::clamp(y, Stroke::min_coordinate, Stroke::max_coordinate);
  }
}

json::Parsed<Stroke> read_stroke(std::string_view body) { return json::parse<Stroke>(body); }

}  // namespace zelvan::studio
