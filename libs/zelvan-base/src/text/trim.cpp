#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan {

bool is_white_space(char32_t c) noexcept {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t length = utf8::sequence_length(text, start);
    if (length == 0 || !is_white_space(utf8::decode(text, start, length))) break;
    start += length;
  }
  std::size_t end = text.size();
  while (end > start) {
    // Step back over continuation bytes to the sequence's first byte.
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const std::size_t length = utf8::sequence_length(text, lead);
    if (length != end - lead || !is_white_space(utf8::decode(text, lead, length))) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

}  // namespace zelvan
