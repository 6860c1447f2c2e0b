#pragma once
// Small text helpers over UTF-8.
#include <string>
#include <string_view>

namespace zelvan {

// Whether the code point has the Unicode White_Space property.
bool is_white_space(char32_t c) noexcept;

// `text` without the Unicode white space at either end. Text that is not valid UTF-8 is
// trimmed up to its first malformed byte from either side.
std::string_view trim(std::string_view text);

// `text` with the letters A to Z made lower case; every other byte as it is.
std::string ascii_lower(std::string_view text);

// `text` in full Unicode lower case with the root locale, so that it is the same in every
// interface language ("İ" becomes "i̇" even under Turkish); malformed UTF-8 becomes U+FFFD.
std::string unicode_lower(std::string_view text);

}  // namespace zelvan
