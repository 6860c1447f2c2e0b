#pragma once
// The text engine: turns one text of a title layer (or a ticker strip) into a coverage mask and
// then into a sprite with drop shadow, outline and fill.
//
// Shaping uses HarfBuzz, glyph images FreeType, fonts and per-cluster fallback fontconfig, line
// breaking, bidi and case mapping ICU. Everything after the mask (dilation, blur, painting) is
// exact integer or single-precision arithmetic of our own, so the same mask always gives the
// same bytes.
//
// Layout model (the one place it is defined; shape, rasterize and the tickers rely on it):
// - Text is split into paragraphs at hard line breaks (LF, CR, CR LF, VT, FF, NEL, U+2028,
//   U+2029); every paragraph gives at least one line, an empty paragraph one line without
//   glyphs. Tabs are laid out as spaces.
// - A paragraph's base direction is that of its first strong character (left to right when it
//   has none). A line is right to left when its paragraph is.
// - Fonts: the family (empty: "sans-serif"), weight 400 or 700 and italic pick an ordered font
//   list from fontconfig. Each grapheme cluster takes the first font that has all its
//   characters (default-ignorable ones aside); a cluster asking for emoji presentation prefers
//   a colour font; a neutral cluster (spaces, punctuation) stays in the font before it when that
//   font has it; a cluster no font has takes the first font that has its first character, else
//   the first font of the list (which draws missing-glyph boxes). No synthetic bold or italic.
// - Advances are the fonts' own, unhinted, scaled linearly to the font size (in 1/64 px), so
//   widths are proportional to the size. Letter spacing is added after every shaping cluster,
//   the last one of a line included.
// - Line width: the sum of the advances of the line's glyphs plus their letter spacing. When
//   wrapping, white space at the end of each line hangs: it is neither drawn nor counted.
//   Without wrapping a paragraph is one line and its white space counts where it stands.
// - Wrapping is greedy: a line takes words (ICU line-break opportunities) while its width stays
//   within the wrap width; a word longer than a line is cut between grapheme clusters, at least
//   one cluster per line.
// - Vertical: line i spans [i × L, (i + 1) × L) with L = max(clamp(line_height, 0.5, 4) × px, 1).
//   Its baseline is at i × L + (L − (ascent + descent)) ÷ 2 + ascent, with ascent and descent
//   (both positive) of the first font of the list at that size: the font's em box is centred
//   in the line. The text height is n × L for n lines.
// - Glyph x positions are exact floats from the line's start, where the pen starts at 0; the
//   rasterizer draws each glyph at a quarter-pixel horizontal phase and a whole-pixel vertical
//   offset.
//
// Threads: TEXT is one engine per process behind one mutex; TextEngine's operations run only
// while TEXT.lock()'s guard is held, since FreeType faces, HarfBuzz fonts, fontconfig and the
// glyph cache are not safe for concurrent use. text_sprite holds the lock only for shaping and
// rasterizing; the styling functions below (style_text, dilate, box_pass, paint_mask) share no
// state and run on any thread at once; dilate and paint_mask spread rows over the process-wide
// pool (parallel_rows). Each thread that styles keeps its working planes for the next call (up
// to 32 MB; larger ones are freed), since sprites are styled again and again at one size.
//
// Bounds: font sizes are held to [1/64, max_font_px] pixels, masks to max_text_pixels (a larger
// one gives no sprite), the margin to 400 pixels, the glyph cache to a few tens of megabytes
// (it is emptied when it grows past that). No operation reports an error.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

// The largest font size drawn, in pixels; larger sizes are shaped and drawn at this size.
inline constexpr float max_font_px = 4096;
// The largest mask (and so sprite) in pixels: twice a 4K picture.
inline constexpr std::uint64_t max_text_pixels = 1ull << 24;
// The largest margin around a text, in pixels.
inline constexpr std::uint32_t max_text_margin = 400;

// The colour bytes R, G, B, A packed with R in the least significant byte.
constexpr picture::PackedColor pack_color(const Rgba& c) noexcept {
  return picture::PackedColor{c[0]} | picture::PackedColor{c[1]} << 8 | picture::PackedColor{c[2]} << 16 |
         picture::PackedColor{c[3]} << 24;
}

// What the renderer passes for one text. `size` is in design pixels, `color` the fill.
struct TextLook {
  const TextStyle& style;
  float size = 0;
  picture::PackedColor color = 0xFF000000;
  Align align = Align::Start;
  bool bold = false;   // weight 700, else 400
  bool shadow = false;  // draw the style's drop shadow
};

// One glyph placed on a line: `x` from the line's start, `y` below the baseline, in pixels.
struct PlacedGlyph {
  std::uint32_t font = 0;   // the engine's font number
  std::uint32_t glyph = 0;  // glyph index in that font
  float x = 0;
  float y = 0;
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;  // in visual order, left to right
  float width = 0;                  // see "Line width" above
  float baseline = 0;               // from the top of the text
  bool rtl = false;
};

struct TextLayout {
  std::vector<TextLine> lines;
  std::int32_t size_64 = 64;  // the font size the glyphs are drawn at, in 1/64 pixel
};

struct ShapedText {
  TextLayout layout;
  float width = 0;   // the widest line
  float height = 0;  // lines × line height; 0 without lines
};

// Coverage bytes, one per pixel row by row, 0 empty to 255 full.
struct TextMask {
  std::vector<std::uint8_t> coverage;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool rtl = false;  // some line runs right to left
};

class TextEngine {
 public:
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Lays the text out at `px` pixels; with `wrap`, lines break at `width`. A text of any length
  // gives a layout; the caller bounds what it draws.
  ShapedText shape(std::string_view text, const TextLook& look, bool wrap, float px, float width);

  // Draws the layout into a mask of (max(⌈box_w⌉, 1) + 2 × margin) × (max(⌈box_h⌉, 1) +
  // 2 × margin) pixels, each line aligned inside box_w (Start follows the line's direction).
  // None when that mask would be larger than max_text_pixels.
  std::optional<TextMask> rasterize(const TextLayout& layout, Align align, std::uint32_t margin,
                                    float box_w, float box_h);

  // The first family name of every installed face, in font_families' order.
  std::vector<std::string> families();

 private:
  friend class SharedTextEngine;
  TextEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide engine: created on the first lock from any thread (loading the font
// database once), then kept until the process ends; fonts installed later are not seen.
class SharedTextEngine {
 public:
  // Holds the engine's mutex for its lifetime.
  class Guard {
   public:
    TextEngine& operator*() const noexcept { return *engine_; }
    TextEngine* operator->() const noexcept { return engine_; }

   private:
    friend class SharedTextEngine;
    Guard(std::unique_lock<std::mutex> lock, TextEngine* engine)
        : lock_(std::move(lock)), engine_(engine) {}
    std::unique_lock<std::mutex> lock_;
    TextEngine* engine_;
  };

  constexpr SharedTextEngine() = default;
  Guard lock();

 private:
  std::mutex mutex_;
  TextEngine* engine_ = nullptr;  // guarded by mutex_; never destroyed, so threads still
                                  // drawing while the process exits never see it go
};

extern constinit SharedTextEngine TEXT;

// The text in capitals by full Unicode case mapping (ß becomes SS).
std::string to_upper(std::string_view text);
// True when the text holds nothing but Unicode white space.
bool is_blank(std::string_view text);

// The margin around a text's mask, room for its outline and shadow, at most max_text_margin.
std::uint32_t text_margin(const TextLook& look, float scale);

// One text fitted into the box (x, y, box_w, box_h in output pixels; `scale` output pixels per
// design pixel), styled, with the output position of its top-left corner. None for a text that
// is blank (after upper-casing) or whose mask would exceed max_text_pixels. Takes TEXT's lock
// only while shaping and rasterizing.
std::optional<picture::Sprite> text_sprite(std::string_view text, const TextLook& look, float x, float y,
                                  float box_w, float box_h, float scale);

// Paints shadow, outline and fill of the mask into a transparent frame of the mask's size.
picture::Frame style_text(TextMask mask, const TextLook& look, std::uint32_t margin, float scale);

// Straight-alpha "over" of `color` through `mask` (the frame's size) shifted by (dx, dy).
void paint_mask(picture::Frame& frame, std::span<const std::uint8_t> mask, picture::PackedColor color,
                std::int32_t dx, std::int32_t dy);

// One box-blur pass of radius r along rows (`horizontal`) or columns: samples outside count as
// 0, so edges fade. Runs on the calling thread. Both planes hold width × height samples.
void box_pass(std::span<const float> src, std::span<float> dst, std::size_t width,
              std::size_t height, std::size_t radius, bool horizontal);

// The mask grown by `radius` pixels with a soft disc edge: each output is the largest
// mask value × weight over the offsets (dx, dy) with weight min(max(radius + 0.5 − |d|, 0), 1)
// above 0, cut to an integer. Costs O(pixels × radius): the disc's inner rows are running maxima,
// only its fractional ring is visited offset by offset.
std::vector<std::uint8_t> dilate(std::span<const std::uint8_t> mask, std::uint32_t width,
                                 std::uint32_t height, float radius);

// The installed font families for the font menu, sorted without regard to case.
std::vector<std::string> font_families();

// font_families' ordering of first family names: stable sort by the lower-cased name compared
// bytewise, then a name equal to the one before it is dropped (names differing only in case
// both stay).
std::vector<std::string> sort_family_names(std::vector<std::string> names);

}  // namespace zelvan::media
