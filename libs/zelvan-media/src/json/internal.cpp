/*
 * Checks UTF-8 one sequence at a time and spells out where in a JSON document the reader or writer
 * stands. The validity check steps over ASCII itself and asks the sequence function about other
 * bytes.
 */
#include "json/internal.hpp"

namespace zelvan::media::json::internal {

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) -> unsigned {
    // Past the end a byte reads as 0, which is no continuation byte, so a sequence cut short gives
    // 0 without reading outside the text.
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
  };
  const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    const unsigned b = byte(i);
    return b >= low && b <= high;
  };
  const unsigned lead = byte(0);
  // A NUL inside the text has length 1; the bounds test tells it from the end.
  if (lead < 0x80) return pos < text.size() ? 1 : 0;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    // E0 80 80 fails here because its second byte is below A0.
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

bool valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string location_text(const std::vector<detail::Level>& levels) {
  std::string out;
  for (const auto& level : levels) {
    switch (level.segment) {
      case detail::Level::Segment::None:
        break;
      case detail::Level::Segment::Key:
        if (!out.empty()) out += '.';
        out += level.key;
        break;
      case detail::Level::Segment::Index:
        out += '[';
        // The count includes the current element, so it must be at least 1 here: a count of 1
        // after the key layers gives layers[0].
        out += std::to_string(level.count - 1);
        out += ']';
        break;
    }
  }
  return out;
}

}  // namespace zelvan::media::json::internal
