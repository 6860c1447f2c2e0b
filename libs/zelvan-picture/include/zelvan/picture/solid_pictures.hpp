#pragma once
// Pictures of one colour shared by everyone who shows that colour at that size: a show of many
// colour inputs holds one picture per colour instead of one per input.
//
// The cache keeps weak references only, so a picture lives as long as some input or tick holds
// it. Thread-safe: builders on any thread may ask at once.
#include <cstdint>

#include "zelvan/base/result.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::picture {

// A picture of width × height, every pixel `color`: the one already shown in that colour and
// size when there is one, else a new one (Frame::solid, with its errors).
Result<SharedFrame> shared_solid(std::uint32_t width, std::uint32_t height, PackedColor color);

}  // namespace zelvan::picture
