#pragma once
// Helpers of the text engine tests: looks with defaults and a PNG writer for pictures a reviewer
// opens.
#include <filesystem>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media::text_testing {

// A look of `size` design pixels in opaque white with everything else at its default.
inline TextLook look_of(const TextStyle& style, float size, Align align = Align::Start) {
  return TextLook{style, size, 0xFFFFFFFF, align, false, false};
}

// Writes an RGBA frame as an 8-bit PNG; fails the calling test on error.
void write_png(const std::filesystem::path& path, const picture::Frame& frame);

}  // namespace zelvan::media::text_testing
