#pragma once
// Pieces the JSON reader and writer share.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/media/json.hpp"

namespace zelvan::media::json::internal {

// The length of the valid UTF-8 sequence starting at text[pos], or 0 when none starts there
// (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);
bool valid_utf8(std::string_view text);

// Field names joined by full stops, list positions in brackets: "layers[0].bounds.w".
std::string location_text(const std::vector<detail::Level>& levels);

}  // namespace zelvan::media::json::internal
