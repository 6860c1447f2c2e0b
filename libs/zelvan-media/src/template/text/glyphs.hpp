#pragma once
// Glyph images of the text engine: coverage of outline glyphs rendered by FreeType at a
// quarter-pixel horizontal phase, the alpha of colour glyphs (strikes of colour bitmap fonts
// scaled to the asked size). Images are kept across calls, up to a byte budget. Not
// thread-safe: used only under TEXT's lock.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "template/text/fonts.hpp"

namespace zelvan::media::text {

// Horizontal phases a glyph is drawn at: its pen position is rounded to 1 ÷ subpixel_steps px.
inline constexpr int subpixel_steps = 4;

struct GlyphImage {
  std::int32_t left = 0;  // from the pen position to the first column
  std::int32_t top = 0;   // from the baseline up to the first row
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;  // width × height bytes; empty for nothing to draw
};

class GlyphCache {
 public:
  // The image of `glyph` of `font` at size_64 / 64 pixels, drawn `phase` quarter pixels right of
  // the pen. The reference holds until the next call.
  const GlyphImage& image(FontDatabase& fonts, std::uint32_t font, std::uint32_t glyph,
                          std::int32_t size_64, int phase);

 private:
  struct Key {
    std::uint32_t font;
    std::uint32_t glyph;
    std::int32_t size_64;
    int phase;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  std::unordered_map<Key, GlyphImage, KeyHash> images_;
  std::size_t bytes_ = 0;
};

}  // namespace zelvan::media::text
