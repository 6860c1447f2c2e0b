/*
 * Upper-cases UTF-8 text through ICU by the root locale, so the host's language does not change
 * the result, and tells blank text, the empty one included.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "zelvan/base/text.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {

std::string to_upper(std::string_view text) {
  std::string out;
  // ICU counts in 32 bits, so longer input is cut here.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

}  // namespace zelvan::media
