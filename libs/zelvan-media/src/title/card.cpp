/*
 * Composes a title card as one frame: it shapes the headline and an optional subline, sizes a box
 * round them and an optional round picture, and places that box by the chosen layout. Painting
 * runs back to front, bar, accent, picture, then text, because each step blends over what is
 * already there. Shaping has to come first, since the box is sized from the measured text and the
 * same shaped text is drawn later.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "template/render_parts.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/title.hpp"

namespace zelvan::media::title {
namespace {

using i32 = std::int32_t;

i32 to_int(float value) { return saturating_cast<i32>(value); }

// Indices 0 to 2 are red, green and blue from the low byte up, 3 is alpha.
std::uint8_t channel(picture::PackedColor color, int index) { return static_cast<std::uint8_t>(color >> (8 * index)); }

picture::PackedColor pack_rgb(const std::array<std::uint8_t, 3>& rgb, std::uint8_t alpha) {
  return pack_color(Rgba{rgb[0], rgb[1], rgb[2], alpha});
}

// The card's one blending rule for a source colour of opacity `a` over pixel `p`.
void blend(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t a) {
  if (a == 0) return;
  // With a = 128, 200 over an opaque 100 gives (25600 + 12700) / 255 = 150, and the alpha stays
  // 128 + 127 = 255.
  const std::uint32_t keep = 255 - a;
  p[0] = static_cast<std::uint8_t>((r * a + p[0] * keep) / 255);
  p[1] = static_cast<std::uint8_t>((g * a + p[1] * keep) / 255);
  p[2] = static_cast<std::uint8_t>((b * a + p[2] * keep) / 255);
  p[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(a + p[3] * keep / 255, 255));
}

// Does no bounds check: callers test inside() or clip their loops first.
std::uint8_t* pixel(picture::Frame& frame, std::int64_t x, std::int64_t y) {
  return frame.data.data() + (static_cast<std::size_t>(y) * frame.width + static_cast<std::size_t>(x)) * 4;
}

bool inside(const picture::Frame& frame, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < frame.width && y < frame.height;
}

// The picture stretched into a disc of diameter d whose bounding square starts at (x0, y0).
void draw_disc(picture::Frame& frame, const picture::Frame& picture, i32 x0, i32 y0, i32 d) {
  const float c = static_cast<float>(d) / 2;
  const std::uint64_t pw = picture.width;
  const std::uint64_t ph = picture.height;
  for (i32 j = 0; j < d; ++j) {
    for (i32 i = 0; i < d; ++i) {
      const std::int64_t x = std::int64_t{x0} + i;
      const std::int64_t y = std::int64_t{y0} + j;
      if (!inside(frame, x, y)) continue;
      const float dx = static_cast<float>(i) + 0.5f - c;
      const float dy = static_cast<float>(j) + 0.5f - c;
      // Measured from pixel centre to disc centre, coverage falls from 1 to 0 over one pixel at
      // the rim: with d = 10, pixel (0, 5) gets 5 − 4.53 + 0.5 = 0.97 and the corner (0, 0) gets
      // none.
      const float coverage = clamp_or_low(c - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      if (coverage == 0) continue;
      const std::uint64_t sx = std::min(static_cast<std::uint64_t>(i) * pw / static_cast<std::uint64_t>(d), pw - 1);
      const std::uint64_t sy = std::min(static_cast<std::uint64_t>(j) * ph / static_cast<std::uint64_t>(d), ph - 1);
      const std::uint8_t* src = picture.data.data() + (sy * pw + sx) * 4;
      // The picture's own alpha scales the coverage, so its transparent parts let the bar show
      // through.
      const auto a = saturating_cast<std::uint32_t>(clamp_or_low(coverage * static_cast<float>(src[3]), 0.0f, 255.0f));
      blend(pixel(frame, x, y), src[0], src[1], src[2], a);
    }
  }
}

// A plain text style: default family, no outline or shadow, the card's line height.
const TextStyle& card_style() {
  static const TextStyle style = [] {
    TextStyle s;
    s.line_height = 1.25f;
    s.wrap = true;
    return s;
  }();
  return style;
}

}  // namespace

// The size is already in output pixels, so it serves as both the look's size and the shaping size.
// The white given here is not what gets painted; draw_text takes its own colour.
ShapedText layout(TextEngine& engine, std::string_view text, bool bold, float size, float max_width) {
  const TextLook look{card_style(), size, 0xFFFFFFFF, Align::Start, bold, false};
  return engine.shape(text, look, /*wrap=*/true, size, nan_max(max_width, 0.0f));
}

// The sums are 64-bit so that x + w cannot overflow, and clipping precedes the loops: x = −5 with
// w = 20 fills columns 0 to 14. A width or height of zero or less paints nothing.
void fill_rect(picture::Frame& frame, i32 x, i32 y, i32 w, i32 h, picture::PackedColor rgba) {
  const std::int64_t x_begin = std::max<std::int64_t>(x, 0);
  const std::int64_t y_begin = std::max<std::int64_t>(y, 0);
  const std::int64_t x_end = std::min<std::int64_t>(std::int64_t{x} + w, frame.width);
  const std::int64_t y_end = std::min<std::int64_t>(std::int64_t{y} + h, frame.height);
  for (std::int64_t row = y_begin; row < y_end; ++row)
    for (std::int64_t col = x_begin; col < x_end; ++col)
      blend(pixel(frame, col, row), channel(rgba, 0), channel(rgba, 1), channel(rgba, 2), channel(rgba, 3));
}

// Coverage serves as the opacity, so the alpha byte of rgb plays no part. Without a mask nothing
// is drawn.
void draw_text(TextEngine& engine, const ShapedText& text, picture::Frame& frame, i32 x, i32 y, picture::PackedColor rgb) {
  const auto mask = engine.rasterize(text.layout, Align::Start, 0, text.width, text.height);
  if (!mask) return;
  for (std::uint32_t j = 0; j < mask->height; ++j) {
    for (std::uint32_t i = 0; i < mask->width; ++i) {
      const std::uint8_t coverage = mask->coverage[std::size_t{j} * mask->width + i];
      const std::int64_t px = std::int64_t{x} + i;
      const std::int64_t py = std::int64_t{y} + j;
      if (coverage == 0 || !inside(frame, px, py)) continue;
      blend(pixel(frame, px, py), channel(rgb, 0), channel(rgb, 1), channel(rgb, 2), coverage);
    }
  }
}

picture::Frame render(const TitleSpec& spec, std::uint32_t width, std::uint32_t height) {
  auto made = picture::Frame::blank(width, height);
  if (!made || width == 0 || height == 0) return picture::Frame{};
  picture::Frame frame = std::move(made).value();
  // Decoded before the text engine is held, so a slow disk stalls no other title. The renderer's
  // picture loader opens only regular files of bounded size (a FIFO named by a polled document
  // cannot hang the card). A card without its picture is still a good card, so an unreadable one
  // is only a debug line, once per path.
  const picture::SharedFrame picture = spec.avatar ? load_image(*spec.avatar, spdlog::level::debug) : nullptr;

  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  const float s = H / 1080;
  // Held until the return, since both layout and draw_text work on the engine.
  const auto engine = TEXT.lock();
  const float max_width = 0.8f * W;
  const ShapedText headline = layout(*engine, spec.headline, true, 64 * s, max_width);
  const bool has_subline = !is_blank(spec.subline);
  const ShapedText subline = has_subline ? layout(*engine, spec.subline, false, 38 * s, max_width) : ShapedText{};

  const i32 pad = to_int(24 * s);
  const i32 gap = to_int(6 * s);
  const i32 tw = to_int(nan_max(headline.width, subline.width));
  const i32 text_h = to_int(headline.height) + (has_subline ? gap + to_int(subline.height) : 0);
  // The disc is as tall as the text block, so it adds no height. With text_h = 130, tw = 600 and
  // pad = 24 the box is 154 + 600 + 48 = 802 wide; without a picture it is 648.
  const i32 d = picture ? text_h : 0;
  const i32 lead = picture ? d + pad : 0;
  const i32 box_w = lead + tw + 2 * pad;
  const i32 box_h = text_h + 2 * pad;

  // Centred both ways unless the layout says otherwise: TopBanner replaces only y0, while
  // LowerThird sets both and counts y0 up from the box's bottom edge.
  i32 x0 = (static_cast<i32>(width) - box_w) / 2;
  i32 y0 = (static_cast<i32>(height) - box_h) / 2;
  if (spec.layout == TitleLayout::LowerThird) {
    x0 = to_int(0.07f * W);
    y0 = to_int(0.88f * H) - box_h;
  } else if (spec.layout == TitleLayout::TopBanner) {
    y0 = to_int(0.06f * H);
  }

  const auto& bar = spec.bar_rgba;
  fill_rect(frame, x0, y0, box_w, box_h, pack_color(Rgba{bar[0], bar[1], bar[2], bar[3]}));
  // At least 2, so that the strip of thickness b / 2 in the other layouts keeps one pixel.
  const i32 b = to_int(nan_max(10 * s, 2.0f));
  const picture::PackedColor accent = pack_rgb(spec.accent_rgb, 255);
  if (spec.layout == TitleLayout::LowerThird) {
    fill_rect(frame, x0 - b, y0, b, box_h, accent);
  } else {
    fill_rect(frame, x0, y0 + box_h - b / 2, box_w, b / 2, accent);
  }
  // draw_disc divides by d and uses the picture's width less 1, so neither may be zero.
  if (picture && d > 0 && picture->width > 0) draw_disc(frame, *picture, x0 + pad, y0 + pad, d);

  const bool left_aligned = spec.layout == TitleLayout::LowerThird;
  const auto text_x = [&](const ShapedText& text) {
    // Each text is centred by its own width within tw + 2 × pad: one 400 wide, with tw = 600 and
    // pad = 24, starts 124 past lead.
    return left_aligned ? x0 + lead + pad : x0 + lead + ((tw + 2 * pad) - to_int(text.width)) / 2;
  };
  draw_text(*engine, headline, frame, text_x(headline), y0 + pad, pack_rgb(spec.text_rgb, 255));
  if (has_subline) {
    std::array<std::uint8_t, 3> dimmed{};
    for (std::size_t i = 0; i < 3; ++i) dimmed[i] = static_cast<std::uint8_t>(spec.text_rgb[i] * 85 / 100);
    draw_text(*engine, subline, frame, text_x(subline), y0 + pad + to_int(headline.height) + gap,
              pack_rgb(dimmed, 255));
  }
  return frame;
}

}  // namespace zelvan::media::title
