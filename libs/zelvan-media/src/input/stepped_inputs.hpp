#pragma once
// The loop of presentation inputs, which the presentation's build runs once its slides are made.
#include <filesystem>
#include <memory>
#include <vector>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// Shows slide 0 of `slides` and changes slide only when stepped; returns when the input stops.
Status run_presentation(const std::shared_ptr<InputRuntime>& input, const std::vector<std::filesystem::path>& slides);

}  // namespace zelvan::media
