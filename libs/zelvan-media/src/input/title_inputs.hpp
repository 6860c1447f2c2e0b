#pragma once
// What the inputs that draw titles share.
#include "zelvan/media/input.hpp"

namespace zelvan::media {

// A fully transparent picture of the input's size as the latest picture.
void show_nothing(InputRuntime& input);

}  // namespace zelvan::media
