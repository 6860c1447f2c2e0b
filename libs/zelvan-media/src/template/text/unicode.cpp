#include "template/text/unicode.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "zelvan/media/text.hpp"

namespace zelvan::media {

namespace text {

std::string_view trim(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // ICU's UTF-8 macros index with 32 bits; longer texts are trimmed within their first 2 GiB.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t before = end;
    UChar32 c;
    U8_PREV(bytes, start, before, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = before;
  }
  const std::size_t stop = end == length ? text.size() : static_cast<std::size_t>(end);
  return text.substr(static_cast<std::size_t>(start), stop - static_cast<std::size_t>(start));
}

}  // namespace text

std::string to_upper(std::string_view text) {
  std::string out;
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool is_blank(std::string_view text) { return text::trim(text).empty(); }

}  // namespace zelvan::media
