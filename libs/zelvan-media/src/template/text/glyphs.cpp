/*
 * Renders single glyphs to 8-bit coverage and keeps the results in a map keyed by font, glyph,
 * size and phase. GlyphCache::image looks the key up first; on a miss it has FreeType draw the
 * glyph at the asked size or, for fonts with fixed strikes only, loads one strike and resamples
 * it. Both ways go through take_bitmap, which copies the pixels out because the next glyph load
 * reuses the face's slot. A glyph that cannot be drawn gives an empty image, which is cached like
 * the others.
 */
#include "template/text/glyphs.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include FT_OUTLINE_H

#include "zelvan/base/numbers.hpp"

namespace zelvan::media::text {

namespace {

// Past this many bytes of images the cache is emptied before the next one is added.
constexpr std::size_t cache_budget = 64u << 20;

// The drawable bytes of FreeType's bitmap: coverage of grey images, alpha of colour ones;
// nothing for other kinds (one-bit strikes).
GlyphImage take_bitmap(const FT_Bitmap& bitmap, std::int32_t left, std::int32_t top) {
  GlyphImage image;
  const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  const bool color = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
  if (!(gray || color) || bitmap.width == 0 || bitmap.rows == 0) return image;
  image.left = left;
  image.top = top;
  image.width = bitmap.width;
  image.height = bitmap.rows;
  image.coverage.resize(std::size_t{image.width} * image.height);
  const std::size_t step = color ? 4 : 1;
  const std::size_t channel = color ? 3 : 0;
  for (std::uint32_t r = 0; r < image.height; ++r) {
    // Rows are stepped by pitch, not width, because a FreeType row may be padded; the index is
    // made signed first since pitch can be negative.
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
    std::uint8_t* out = image.coverage.data() + std::size_t{r} * image.width;
    for (std::uint32_t c = 0; c < image.width; ++c) out[c] = row[c * step + channel];
  }
  return image;
}

// One axis of an area-averaging resample: every output sample is the mean of the source over
// the interval it covers, `scale` output samples per source sample.
std::vector<float> area_resample(const std::vector<float>& src, std::size_t lines,
                                      std::size_t src_len, std::size_t dst_len, float scale,
                                      bool along_rows) {
  std::vector<float> dst(lines * dst_len, 0.0f);
  for (std::size_t d = 0; d < dst_len; ++d) {
    const double lo = static_cast<double>(d) / scale;
    const double hi = static_cast<double>(d + 1) / scale;
    const auto first = static_cast<std::size_t>(std::floor(lo));
    const auto last = std::min(src_len, static_cast<std::size_t>(std::ceil(hi)));
    for (std::size_t s = first; s < last; ++s) {
      // Overlap times `scale` makes the weights of an interval inside the source add up to 1. At
      // scale 0.5 output 0 covers source 0 to 2, so two samples weigh 0.5 each; at scale 2 output
      // 1 covers 0.5 to 1 and takes sample 0 with weight 0.5 × 2 = 1.
      const auto w = static_cast<float>((std::min(hi, s + 1.0) - std::max(lo, double(s))) * scale);
      for (std::size_t line = 0; line < lines; ++line) {
        if (along_rows) {
          dst[line * dst_len + d] += src[line * src_len + s] * w;
        } else {
          dst[d * lines + line] += src[s * lines + line] * w;
        }
      }
    }
  }
  return dst;
}

// A strike's image brought to `scale` times its size.
GlyphImage scaled(const GlyphImage& strike, float scale) {
  GlyphImage image;
  if (strike.coverage.empty()) return image;
  // Rounded up to keep a partly covered last column: 137 columns at 0.25 give 34.25, hence 35, and
  // the last one holds a quarter of the source's edge value.
  const auto width = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(strike.width * scale)));
  const auto height = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(strike.height * scale)));
  std::vector<float> src(strike.coverage.begin(), strike.coverage.end());
  const auto across = area_resample(src, strike.height, strike.width, width, scale, true);
  const auto down = area_resample(across, width, strike.height, height, scale, false);
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.left = round_to<std::int32_t>(static_cast<float>(strike.left) * scale);
  image.top = round_to<std::int32_t>(static_cast<float>(strike.top) * scale);
  image.coverage.resize(down.size());
  for (std::size_t i = 0; i < down.size(); ++i) {
    image.coverage[i] = saturating_cast<std::uint8_t>(nan_min(std::round(down[i]), 255.0f));
  }
  return image;
}

GlyphImage render_outline(Font& font, std::uint32_t glyph, std::int32_t size_64, int phase) {
  FT_Face face = font.face;
  // At 72 dpi a point equals a pixel, so size_64 is read as 1/64 pixels. The face is shared by all
  // sizes, so the size is set again before each load.
  if (FT_Set_Char_Size(face, 0, size_64, 72, 72) != 0) return {};
  const FT_Int32 flags = FT_LOAD_NO_HINTING | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : FT_LOAD_NO_BITMAP);
  if (FT_Load_Glyph(face, glyph, flags) != 0) return {};
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Outline units are 1/64 pixel: phase 3 shifts by 3 × 64 / 4 = 48 units, or 0.75 px. A slot
    // that already holds a bitmap cannot be shifted this way and is taken as it is.
    FT_Outline_Translate(&slot->outline, phase * 64 / subpixel_steps, 0);
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return {};
  }
  return take_bitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
}

// Fonts of fixed strikes only: the smallest strike at least as large as asked (else the
// largest), scaled to the size.
GlyphImage render_strike(Font& font, std::uint32_t glyph, std::int32_t size_64) {
  FT_Face face = font.face;
  const float ppem = static_cast<float>(size_64) / 64.0f;
  int best = -1;
  float best_ppem = 0;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const float p = static_cast<float>(face->available_sizes[i].y_ppem) / 64.0f;
    // With strikes of 32, 64 and 128 and 48 asked, 32 is taken first, 64 replaces it because 32 is
    // too small, and 128 is refused as larger than needed. The result is then scaled by 48 / 64 =
    // 0.75.
    const bool better = best < 0 || (best_ppem < ppem ? p > best_ppem : (p >= ppem && p < best_ppem));
    if (better) {
      best = i;
      best_ppem = p;
    }
  }
  if (best < 0 || !(best_ppem > 0) || FT_Select_Size(face, best) != 0) return {};
  if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return {};
  FT_GlyphSlot slot = face->glyph;
  const GlyphImage strike = take_bitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
  return scaled(strike, ppem / best_ppem);
}

}  // namespace

std::size_t GlyphCache::KeyHash::operator()(const Key& k) const noexcept {
  const std::uint64_t a = (std::uint64_t{k.font} << 32) | k.glyph;
  // The size goes through an unsigned type so that a negative value could not spread its sign over
  // the upper bits. Collisions only cost time, since the map still compares whole keys.
  const std::uint64_t b = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.size_64)) << 8) |
                          static_cast<std::uint64_t>(k.phase & 0xFF);
  return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ull ^ b);
}

const GlyphImage& GlyphCache::image(FontDatabase& fonts, std::uint32_t font, std::uint32_t glyph,
                                    std::int32_t size_64, int phase) {
  Font& face = fonts.font(font);
  // Strikes are drawn at whole pixels, so every phase shares one image.
  const Key key{font, glyph, size_64, face.bitmap_only ? 0 : phase};
  if (auto found = images_.find(key); found != images_.end()) return found->second;
  GlyphImage image = face.bitmap_only ? render_strike(face, glyph, size_64)
                                      : render_outline(face, glyph, size_64, key.phase);
  // Emptying happens before the insertion, so the returned reference points at a live entry, and
  // an image larger than the whole budget is still stored. This clearing is what ends the life of
  // references handed out earlier.
  if (bytes_ + image.coverage.size() > cache_budget) {
    images_.clear();
    bytes_ = 0;
  }
  bytes_ += image.coverage.size();
  return images_.emplace(key, std::move(image)).first->second;
}

}  // namespace zelvan::media::text
