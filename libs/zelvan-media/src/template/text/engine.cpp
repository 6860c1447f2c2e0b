/*
 * Turns styled text into laid-out lines and those lines into a mask of 8-bit coverage. shape()
 * translates a look into a request for the shaper, and rasterize() later places the resulting
 * glyphs and copies their cached images into the mask. Both use the font database in Impl, so the
 * font numbers in a layout belong to the engine that shaped it. Callers can share one engine
 * through a guard that carries its lock.
 */
#include <algorithm>
#include <cmath>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "template/text/fonts.hpp"
#include "template/text/glyphs.hpp"
#include "template/text/layout.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {

namespace {

// Glyph images reach at most this many font sizes from their pen position; glyphs further
// outside the mask are not rendered at all, so a very long text costs little to draw.
constexpr std::int64_t glyph_reach_em = 8;

// ⌈v⌉ held to at least 1, in 64 bits.
std::int64_t whole_pixels(float v) {
  // 12.1 gives 13, while 0 and negative sizes give 1, so a mask never has an empty side.
  return std::max<std::int64_t>(saturating_cast<std::int64_t>(std::ceil(v)), 1);
}

}  // namespace

// The shaper is built from fonts, so fonts must stay declared before it; members are destroyed in
// reverse, which makes fonts the last to go.
struct TextEngine::Impl {
  text::FontDatabase fonts;
  text::GlyphCache glyphs;
  text::Shaper shaper{fonts};
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

ShapedText TextEngine::shape(std::string_view text, const TextLook& look, bool wrap, float px,
                             float width) {
  text::LayoutRequest request;
  request.family = std::string(trim(look.style.font));
  request.bold = look.bold;
  request.italic = look.style.italic;
  request.px = px;
  // Spacing is passed on relative to the font size: 2 at size 40 becomes 0.05, whatever px is. A
  // size of zero would divide by zero, so the request then keeps its own default.
  if (look.style.letter_spacing != 0.0f && look.size > 0.0f) {
    request.letter_spacing = look.style.letter_spacing / look.size;
  }
  request.line_height = look.style.line_height;
  request.wrap = wrap;
  request.width = width;
  return impl_->shaper.shape(text, request);
}

std::optional<TextMask> TextEngine::rasterize(const TextLayout& layout, Align align,
                                              std::uint32_t margin, float box_w, float box_h) {
  const std::int64_t m = margin;
  const std::int64_t width = whole_pixels(box_w) + 2 * m;
  const std::int64_t height = whole_pixels(box_h) + 2 * m;
  const auto pixels = picture_bytes(static_cast<std::uint64_t>(width),
                                    static_cast<std::uint64_t>(height), 1);
  // Refused before the allocation below, so an oversized box costs no memory.
  if (!pixels || *pixels > max_text_pixels) return std::nullopt;

  TextMask mask;
  mask.width = static_cast<std::uint32_t>(width);
  mask.height = static_cast<std::uint32_t>(height);
  mask.coverage.assign(*pixels, 0);
  // size_64 counts 64ths of a pixel, and the added 1 covers the fraction lost in the division:
  // 2560 is 40 pixels, giving 8 * 41 = 328.
  const std::int64_t reach = glyph_reach_em * (layout.size_64 / 64 + 1);

  for (const TextLine& line : layout.lines) {
    mask.rtl = mask.rtl || line.rtl;
    float x0 = 0;
    if (!line.glyphs.empty()) {
      x0 = std::min_element(line.glyphs.begin(), line.glyphs.end(),
                            [](const auto& a, const auto& b) { return a.x < b.x; })->x;
    }
    // Start means the right edge for a right-to-left line. For a box of 200 and a line of 150, the
    // offset is 25 centred, 0 leftward and 50 otherwise.
    const bool leftward = line.rtl ? align == Align::End : align == Align::Start;
    const float offset = align == Align::Center ? (box_w - line.width) * 0.5f
                         : leftward             ? 0.0f
                                                : box_w - line.width;
    const std::int64_t line_x = std::int64_t{round_to<std::int32_t>(offset - x0)} + m;
    const std::int64_t baseline = m + saturating_cast<std::int32_t>(line.baseline);
    if (baseline + reach < 0 || baseline - reach > height) continue;

    for (const PlacedGlyph& g : line.glyphs) {
      const double x = static_cast<double>(line_x) + g.x;
      // The negated form also skips a glyph whose position is NaN, since every comparison with NaN
      // is false.
      if (!(x + reach >= 0 && x - reach <= width)) continue;
      auto pen = static_cast<std::int64_t>(std::floor(x));
      auto phase = static_cast<int>(std::lround((x - std::floor(x)) * text::subpixel_steps));
      // Rounding can reach a full pixel. With four steps, x = 10.9 gives 3.6, rounded to 4, which
      // becomes the next pixel at phase 0.
      if (phase == text::subpixel_steps) {
        ++pen;
        phase = 0;
      }
      const text::GlyphImage& image =
          impl_->glyphs.image(impl_->fonts, g.font, g.glyph, layout.size_64, phase);
      const std::int64_t left = pen + image.left;
      const std::int64_t top = baseline + round_to<std::int32_t>(g.y) - image.top;
      // Columns are clipped to the mask: with left = -3 copying starts at image column 3.
      const std::int64_t c0 = std::max<std::int64_t>(0, -left);
      const std::int64_t c1 = std::min<std::int64_t>(image.width, width - left);
      for (std::int64_t r = std::max<std::int64_t>(0, -top);
           r < std::min<std::int64_t>(image.height, height - top); ++r) {
        const std::uint8_t* src = image.coverage.data() + r * image.width;
        std::uint8_t* dst = mask.coverage.data() + (top + r) * width + left;
        // Taking the maximum keeps overlapping glyphs from overflowing a byte or erasing each
        // other.
        for (std::int64_t c = c0; c < c1; ++c) dst[c] = std::max(dst[c], src[c]);
      }
    }
  }
  return mask;
}

std::vector<std::string> TextEngine::families() {
  return sort_family_names(impl_->fonts.first_family_names());
}

// Constant initialisation makes the object usable even from other static initialisers.
constinit SharedTextEngine TEXT;

SharedTextEngine::Guard SharedTextEngine::lock() {
  std::unique_lock<std::mutex> held(mutex_);
  // Created under the mutex, so two first callers cannot both build an engine.
  if (engine_ == nullptr) engine_ = new TextEngine();
  return Guard(std::move(held), engine_);
}

std::vector<std::string> sort_family_names(std::vector<std::string> names) {
  std::vector<std::pair<std::string, std::string>> keyed;  // lower-cased, as given
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string lower;
    // The root locale keeps the order independent of the user's language.
    icu::UnicodeString::fromUTF8(name).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    keyed.emplace_back(std::move(lower), std::move(name));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> sorted;
  for (auto& [lower, name] : keyed) {
    if (sorted.empty() || sorted.back() != name) sorted.push_back(std::move(name));
  }
  return sorted;
}

std::vector<std::string> font_families() { return TEXT.lock()->families(); }

}  // namespace zelvan::media
