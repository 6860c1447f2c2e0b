#pragma once
// Layer builders for the common text and clock layers: visible, no animation, no shadow and
// the default text style. The field lists and default values are Template members
// (template.hpp).
#include <string>

#include "zelvan/media/template.hpp"

namespace zelvan::media {

Layer text_layer(std::string name, std::string field, std::string text, Box2 bounds, float size, bool bold,
                 Rgba color, Align align);

Layer clock_layer(std::string name, std::string field, Box2 bounds, float size, Rgba color, Align align,
                  bool bold, ClockMode mode, std::string format, float duration);

}  // namespace zelvan::media
