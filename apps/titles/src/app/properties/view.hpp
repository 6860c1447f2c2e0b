#pragma once
// The Layer tab of the right panel and the blocks of it that several kinds share.
#include <string>
#include <vector>

#include "message.hpp"
#include "pieces.hpp"
#include "properties/choice.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::titles::properties {

// The selected layer's name, bounds, the block of its kind and its animations; a hint without
// a selection.
pieces::El view(const App& app);

// The text style of a Text, Ticker or Clock layer (text_style.cpp); empty for other kinds.
pieces::El text_style_controls(const App& app, const media::Layer& layer);

// One colour of the layer under its caption (color.cpp); empty when the layer has no such colour.
pieces::El color_controls(const App& app, const media::Layer& layer, ColorTarget target, std::string caption);

// The entry or exit animation's kind, duration and delay (animation.cpp).
pieces::El animation_controls(const std::vector<Choice<media::AnimKind>>& kinds, bool out,
                              const media::Anim& anim);

}  // namespace zelvan::titles::properties
