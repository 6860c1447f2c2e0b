#pragma once
// Pictures written out as image files: 8-bit RGBA, straight alpha, exactly the frame's bytes.
#include <filesystem>
#include <string>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture {

// The frame as the bytes of a PNG file (8 bits a channel, RGBA).
Result<std::string> encode_png(const Frame& frame);

// Writes the frame to `path` in the format its extension names (only "png", any case) through
// an atomic replace, so a failed write keeps an older file of that name. Another extension
// fails with "no encoder writes 8-bit RGBA images as '.<ext>'" and writes nothing.
Status write_image_file(const Frame& frame, const std::filesystem::path& path);

}  // namespace zelvan::picture
