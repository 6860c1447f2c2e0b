#pragma once
// The single property edit of a layer, and the colours a layer offers to the colour controls.
#include <cstddef>
#include <optional>

#include "message.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::titles::edit {

// Changes the layer as the edit says; an edit that does not fit the layer's kind changes nothing.
void apply(media::Layer& layer, const Edit& edit);

// Whether a run of edits of this kind on one layer makes one undo step.
bool continuous(const Edit& edit);

// The layer's colour that the target names; none when the layer has no such colour (a
// rectangle without a gradient has no gradient colour, an image none at all).
std::optional<media::Rgba> color(const media::Layer& layer, ColorTarget target);

}  // namespace zelvan::titles::edit
