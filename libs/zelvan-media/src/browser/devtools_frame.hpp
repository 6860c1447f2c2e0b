#pragma once
// The pictures of the browser's screencast, decoded apart from the DevTools texts: the decoders'
// headers and the JSON library's each take seconds to compile.
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelvan/picture/frame.hpp"

namespace zelvan::media::browser {

// The frame of width × height that an event's Base64 image makes: its premultiplied colours made
// straight, stretched with nearest sampling; none when the data is not Base64 or not a PNG or
// JPEG picture.
std::optional<picture::Frame> frame_from_image(std::string_view base64, std::uint32_t width,
                                               std::uint32_t height);

}  // namespace zelvan::media::browser
