// One text of a title layer fitted into its box and turned into a sprite.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "zelvan/base/numbers.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {

namespace {

// The smallest font size fitting shrinks text to, in pixels (times the scale when below 1, for
// single lines).
constexpr float smallest_fitted_px = 6.0f;
// Wrapped text may overflow its box by this fraction before it is shrunk.
constexpr float height_slack = 1.02f;
constexpr int shrink_rounds = 8;

struct Fitted {
  ShapedText shaped;
  float width = 0;  // the text width used for alignment and the mask
};

// Shapes the text and fits it to the box: a single line is shaped once more at the size that
// makes it as wide as the box (but not below 6 px at scale 1); wrapped text shrinks over a few
// rounds until it is at most 2 % taller than the box or 6 px small.
Fitted fit(TextEngine& engine, std::string_view text, const TextLook& look, float box_w,
           float box_h, float scale) {
  float px = clamp_or_low(look.size * scale, 1.0f, max_font_px);
  const float wrap_width = nan_max(box_w, 1.0f);
  const bool wrap = look.style.wrap;
  Fitted fitted{engine.shape(text, look, wrap, px, wrap_width), 0};
  if (!wrap) {
    const float w = fitted.shaped.width;
    if (w > 0.0f && w > box_w) {
      px = nan_max(px * box_w / w, smallest_fitted_px * nan_min(scale, 1.0f));
      fitted.shaped = engine.shape(text, look, false, px, wrap_width);
    }
    fitted.width = fitted.shaped.width;
    return fitted;
  }
  fitted.width = box_w;
  if (px > smallest_fitted_px && fitted.shaped.height > height_slack * box_h) {
    for (int round = 0; round < shrink_rounds; ++round) {
      const float factor = nan_min(std::sqrt(box_h / fitted.shaped.height), 0.97f);
      px = nan_max(px * factor, smallest_fitted_px);
      fitted.shaped = engine.shape(text, look, true, px, wrap_width);
      if (!(px > smallest_fitted_px) || fitted.shaped.height <= height_slack * box_h) break;
    }
  }
  return fitted;
}

std::int32_t corner(float position, std::uint32_t margin) {
  const std::int64_t at = std::int64_t{round_to<std::int32_t>(position)} - margin;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, INT32_MIN, INT32_MAX));
}

}  // namespace

std::uint32_t text_margin(const TextLook& look, float scale) {
  const TextStyle& style = look.style;
  float shadow = 0;
  if (look.shadow) {
    const float offset = nan_max(std::fabs(style.shadow_offset[0]), std::fabs(style.shadow_offset[1]));
    shadow = offset * scale + 2.0f * nan_max(style.shadow_blur, 0.0f) * scale + 1.0f;
  }
  const float margin = std::ceil(nan_max(style.outline, 0.0f) * scale + 2.0f + shadow);
  return saturating_cast<std::uint32_t>(nan_min(margin, static_cast<float>(max_text_margin)));
}

std::optional<picture::Sprite> text_sprite(std::string_view text, const TextLook& look, float x, float y,
                                  float box_w, float box_h, float scale) {
  std::string upper;
  if (look.style.uppercase) {
    upper = to_upper(text);
    text = upper;
  }
  if (is_blank(text)) return std::nullopt;

  const std::uint32_t margin = text_margin(look, scale);
  float width = 0;
  float height = 0;
  std::optional<TextMask> mask;
  {
    auto engine = TEXT.lock();
    const Fitted fitted = fit(*engine, text, look, box_w, box_h, scale);
    width = fitted.width;
    height = fitted.shaped.height;
    mask = engine->rasterize(fitted.shaped.layout, look.align, margin, width, height);
  }
  if (!mask) return std::nullopt;

  // Start follows the writing direction: right-to-left text starts at the box's right edge.
  const Align align = !mask->rtl                   ? look.align
                      : look.align == Align::Start ? Align::End
                      : look.align == Align::End   ? Align::Start
                                                   : Align::Center;
  float left = x;
  if (align == Align::Center) left += (box_w - width) * 0.5f;
  if (align == Align::End) left += box_w - width;
  float top = y;
  if (look.style.valign == Align::Center) top += (box_h - height) * 0.5f;
  if (look.style.valign == Align::End) top += box_h - height;

  auto frame = std::make_shared<const picture::Frame>(style_text(std::move(*mask), look, margin, scale));
  return picture::Sprite{std::move(frame), corner(left, margin), corner(top, margin)};
}

}  // namespace zelvan::media
