#pragma once
// Unicode helpers of the text engine beside those in zelvan/media/text.hpp.
#include <string_view>

namespace zelvan::media::text {

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);

}  // namespace zelvan::media::text
