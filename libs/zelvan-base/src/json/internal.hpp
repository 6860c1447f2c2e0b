#pragma once
// Pieces the JSON reader and writer share.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/base/json.hpp"

namespace zelvan::json::internal {

// Field names joined by full stops, list positions in brackets: "layers[0].bounds.w".
std::string location_text(const std::vector<detail::Level>& levels);

}  // namespace zelvan::json::internal
