#pragma once
// What the media tests hear of an input.
#include <cstddef>
#include <utility>

namespace zelvan::media {
class InputRuntime;
}

namespace zelvan::media::testing {

// The loudest |sample| (left, right) of the input's sound of the last `frames` sample frames,
// as the mixer would take it now.
std::pair<float, float> recent_peaks(InputRuntime& input, std::size_t frames);

}  // namespace zelvan::media::testing
