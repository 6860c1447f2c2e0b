#include "app/remote/engine_routes.hpp"

#include <fmt/format.h>
#include <algorithm>

#include "app/remote/jpeg.hpp"
#include "app/remote/query.hpp"
#include "zelvan/studio/engine.hpp"
#include "zelvan/studio/stroke_json.hpp"

namespace zelvan::studio::remote {
namespace {

constexpr float min_stroke_width = 0.002f;
constexpr float max_stroke_width = 0.05f;

Response picture_answer(const Request& request, const picture::SharedFrame& frame, http::status missing) {
  auto bytes = frame ? jpeg(*frame) : std::nullopt;
  if (!bytes) return answer(missing, request.version());
  Response response = answer(http::status::ok, request.version(), "image/jpeg", std::move(*bytes));
  response.set(http::field::cache_control, "no-store");
  return response;
}

// "5", "5.jpg", "5.jpg.jpg" and "+5.jpg" name input 5; anything else names none (0).
std::uint64_t snapshot_id(std::string_view segment) {
  while (segment.ends_with(".jpg")) segment.remove_suffix(4);
  return parse_count(segment).value_or(0);
}

}  // namespace

std::variant<Response, Stroke> read_drawing(const Request& request) {
  auto parsed = read_stroke(request.body());
  if (parsed.ok()) return std::move(parsed).value();
  const bool malformed = parsed.error().kind != json::ErrorKind::Data;
  return text_answer(malformed ? http::status::bad_request : http::status::unprocessable_entity,
                     request.version(), parsed.error().located_text());
}

Response draw_stroke(const Request& request, Engine& engine, Stroke stroke) {
  if (stroke.points.size() > max_stroke_points)
    return text_answer(http::status::payload_too_large, request.version(),
                       fmt::format("a stroke holds at most {} points", max_stroke_points));
  stroke.width = std::clamp(stroke.width, min_stroke_width, max_stroke_width);
  engine.add_stroke(std::move(stroke));
  return answer(http::status::no_content, request.version());
}

Response clear_drawing(const Request& request, Engine& engine) {
  engine.clear_drawing();
  return answer(http::status::no_content, request.version());
}

Response program_snapshot(const Request& request, const Engine& engine) {
  return picture_answer(request, engine.monitors().program, http::status::service_unavailable);
}

Response input_snapshot(const Request& request, const Engine& engine, std::string_view segment) {
  const Monitors monitors = engine.monitors();
  const auto found = monitors.thumbs.find(snapshot_id(segment));
  return picture_answer(request, found == monitors.thumbs.end() ? nullptr : found->second, http::status::not_found);
}

}  // namespace zelvan::studio::remote
