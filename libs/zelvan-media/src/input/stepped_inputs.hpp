#pragma once
// Builders of the inputs moved by steps whose build needs more than their loop.
#include <memory>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// Converts the presentation into slide pictures (a failure is the build's error), then runs
// the presentation loop until the input stops.
Status build_presentation(const std::shared_ptr<InputRuntime>& input, const SourceKind::Presentation& kind);

}  // namespace zelvan::media
