#pragma once
// Strict Base64 (RFC 4648 standard alphabet, padded), as DevTools sends pictures.
#include <optional>
#include <string>
#include <string_view>

namespace zelvan {

// The decoded bytes; none for a length that is not a multiple of 4, a character outside the
// alphabet, padding anywhere but at the end, or padding bits that are not zero.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace zelvan
