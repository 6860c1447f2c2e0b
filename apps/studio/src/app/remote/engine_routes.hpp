#pragma once
// The routes that reach the engine: the telestrator's strokes and the snapshots. Apart from the
// route table so that the engine's, the JSON reader's and the JPEG encoder's headers are compiled
// here alone.
#include <string_view>
#include <variant>

#include "app/remote/routes.hpp"
#include "zelvan/studio/stroke.hpp"

namespace zelvan::studio::remote {

// A drawing request's body as a stroke, or its refusal: 400 for malformed JSON, 422 for a body
// that is no stroke.
std::variant<Response, Stroke> read_drawing(const Request& request);
// Draws the stroke over program, its width clamped; a stroke of too many points is refused (413).
Response draw_stroke(const Request& request, Engine& engine, Stroke stroke);
Response clear_drawing(const Request& request, Engine& engine);
// The program picture as a JPEG; 503 before the first.
Response program_snapshot(const Request& request, const Engine& engine);
// The thumbnail of the input the segment names ("5", "5.jpg") as a JPEG; 404 for none.
Response input_snapshot(const Request& request, const Engine& engine, std::string_view segment);

}  // namespace zelvan::studio::remote
