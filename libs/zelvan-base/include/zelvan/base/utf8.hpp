#pragma once
// UTF-8 checks shared by every reader of outside text (records, LUT files, documents).
#include <cstddef>
#include <string>
#include <string_view>

namespace zelvan::utf8 {

// The length of the valid UTF-8 sequence starting at text[pos], or 0 when none starts there
// (overlong forms, surrogates and values above U+10FFFF are invalid).
std::size_t sequence_length(std::string_view text, std::size_t pos);

bool valid(std::string_view text);

// The text with each maximal part of an ill-formed sequence (a byte that starts none, or the
// bytes of one cut short) replaced by U+FFFD, the substitution Unicode recommends and JSON
// writers and browsers make: "\xE2\x82A" becomes "\uFFFDA", "\xC0\xAF" two of them.
std::string replace_invalid(std::string_view text);

// The code point of the valid sequence of `length` bytes starting at text[pos].
char32_t decode(std::string_view text, std::size_t pos, std::size_t length);

}  // namespace zelvan::utf8
