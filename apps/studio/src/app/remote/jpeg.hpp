#pragma once
// The snapshot encoder of the picture routes.
//
// Threads: safe to call from any number of threads at once.
#include <optional>
#include <string>

#include "zelvan/picture/frame.hpp"

namespace zelvan::studio::remote {

// The frame as a JPEG of quality 70 at its own size, its red, green and blue kept and its
// alpha dropped (not blended); none for an empty frame, one whose bytes are too few, or when
// the encoder fails.
std::optional<std::string> jpeg(const picture::Frame& frame);

}  // namespace zelvan::studio::remote
