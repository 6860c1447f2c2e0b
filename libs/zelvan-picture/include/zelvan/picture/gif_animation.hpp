#pragma once
// An animated GIF as a list of whole pictures with their display times, for the video-file
// input (GStreamer's GIF demuxer spins a processor and shows only the first picture).
// Thread-safe: no state is kept between calls.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture {

struct GifPicture {
  Frame picture;  // the whole logical screen, RGBA
  std::chrono::milliseconds shown_for{100};
};

// Every picture of the GIF as it appears, each drawn over what the previous one's disposal left.
// The screen and every image are checked against the picture size limit before decoding, and at
// most `max_bytes` of pictures are kept (a longer animation is cut off there). A delay under
// 20 ms shows for 100 ms, as browsers do. Errors: those of the picture reader for a GIF.
Result<std::vector<GifPicture>> decode_gif_animation(std::string_view bytes, std::uint64_t max_bytes);

// Whether the bytes begin like a GIF ("GIF87a" or "GIF89a").
bool looks_like_gif(std::string_view bytes);

}  // namespace zelvan::picture
