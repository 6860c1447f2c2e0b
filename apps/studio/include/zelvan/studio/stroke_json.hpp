#pragma once
// A stroke as the remote control's drawing requests send it.
#include <string_view>

#include "zelvan/base/json.hpp"
#include "zelvan/studio/stroke.hpp"

namespace zelvan::studio {

// Reads a drawing request's body: {"points": [[x, y], …], "color": [r, g, b, a], "width": w}
// (or [points, color, width]). A failure inside a field names where it lies, as in
// "points[2][0]: invalid type: string \"a\", expected f32 at line 1 column 21"; its kind tells
// malformed JSON (Syntax, Eof) from a body that is no stroke (Data).
json::Parsed<Stroke> read_stroke(std::string_view body);

void json_read(json::Reader& r, Stroke& out);

}  // namespace zelvan::studio
