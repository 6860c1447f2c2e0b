#pragma once
// Animated GIFs as video-file inputs, played by the studio itself: each picture for its own
// time, over and over, as browsers show them.
#include <filesystem>
#include <memory>
#include <string_view>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// Whether the file at `path` begins like a GIF.
bool is_gif_file(const std::filesystem::path& path);

// Decodes the file; a single picture is shown as it is, more start a thread that shows them in
// turn until the input stops. Errors name the file.
Status build_gif(const std::shared_ptr<InputRuntime>& input, const std::filesystem::path& path);

}  // namespace zelvan::media
