#include "zelvan/base/utf8.hpp"

#include <algorithm>

namespace zelvan::utf8 {

namespace {

// How many bytes the sequence led by text[pos] needs, and how many of them, from the lead on,
// are what such a sequence allows there.
struct Prefix {
  std::size_t needed;
  std::size_t matched;
};

Prefix prefix_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {1, 0};
  const auto byte = [&](std::size_t i) -> unsigned {
    return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0u;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {1, 1};
  std::size_t needed = 0;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range; later ones are 80-BF
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, 0};
  }
  std::size_t matched = 1;
  while (matched < needed && byte(matched) >= low && byte(matched) <= high) {
    ++matched;
    low = 0x80;
    high = 0xBF;
  }
  return {needed, matched};
}

}  // namespace

std::size_t sequence_length(std::string_view text, std::size_t pos) {
  const Prefix prefix = prefix_at(text, pos);
  return prefix.matched == prefix.needed ? prefix.needed : 0;
}

bool valid(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = sequence_length(text, pos);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::string replace_invalid(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const Prefix prefix = prefix_at(text, pos);
    if (prefix.matched == prefix.needed) {
      out.append(text, pos, prefix.needed);
    } else {
      out += "\uFFFD";
    }
    pos += std::max<std::size_t>(prefix.matched, 1);
  }
  return out;
}

char32_t decode(std::string_view text, std::size_t pos, std::size_t length) {
  static constexpr unsigned char lead_mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(text[pos]) & lead_mask[length];
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return code;
}

}  // namespace zelvan::utf8
