#include "zelvan/studio/stroke_json.hpp"

#include <algorithm>

namespace zelvan::studio {
namespace {

// A coordinate as it is sent: clamped when read, so that one far outside the picture, even
// beyond the float range, draws nothing more and the mixer's pixel arithmetic stays in bounds.
struct Coordinate {
  float value = 0.0f;
};

void json_read(json::Reader& r, Coordinate& out) {
  out.value = r.read_f32_clamped(Stroke::min_coordinate, Stroke::max_coordinate);
}

struct SentStroke {
  std::vector<std::pair<Coordinate, Coordinate>> points;
  std::array<std::uint8_t, 4> color{};
  float width = 0.0f;
};

const auto& stroke_description() {
  static const auto description =
      json::record<SentStroke>("Stroke", json::field("points", &SentStroke::points),
                               json::field("color", &SentStroke::color), json::field("width", &SentStroke::width));
  return description;
}

}  // namespace

void json_read(json::Reader& r, Stroke& out) {
  SentStroke sent;
  stroke_description().read(r, sent);
  out.points.clear();
  out.points.reserve(sent.points.size());
  for (const auto& [x, y] : sent.points) out.points.emplace_back(x.value, y.value);
  out.color = sent.color;
  out.width = sent.width;
}

json::Parsed<Stroke> read_stroke(std::string_view body) { return json::parse<Stroke>(body); }

}  // namespace zelvan::studio
