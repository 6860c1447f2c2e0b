#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

#include "zelvan/base/text.hpp"

namespace zelvan {

std::string unicode_lower(std::string_view text) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace zelvan
