// Ticker strips, the places of their copies, and the ticker sprite.
#include "zelvan/media/ticker.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "render_parts.hpp"
#include "zelvan/picture/composite.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/text.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::media {

namespace {

// At most this many copies beyond the first are drawn, whatever the advance.
constexpr std::int64_t max_extra_copies = 200;

// The output columns the sprite of a box starting at `left` and `columns` wide can ever show,
// given how far its animations move it: the sprite is cut to them so that a box far wider than
// the output costs no more than the output.
struct Columns {
  std::int64_t first = 0;
  std::int64_t end = 0;
};

// Widens the output's own columns by how far a slide carries the sprite, then cuts the box to
// them. Without animations, an output 1920 wide and a box 5000 wide at left 0 leave columns 0 to
// 1919.
Columns visible_columns(const Layer& layer, std::int64_t left, std::int64_t columns, const PixelBox& box,
                        std::uint32_t width) {
  double lo = 0;
  double hi = width;
  for (const Anim* anim : {&layer.anim_in, &layer.anim_out}) {
    switch (anim->kind) {
      // A shift left by up to |x + w| brings in columns from beyond the right edge: with x = 100
      // and w = 1820, hi grows by 1920.
      case AnimKind::SlideLeft: hi += std::fabs(static_cast<double>(box.x) + box.w); break;
      case AnimKind::SlideRight: lo -= std::fabs(static_cast<double>(width) - box.x); break;
      case AnimKind::None:
      case AnimKind::Fade:
      case AnimKind::SlideTop:
      case AnimKind::SlideBottom: break;
      default: return Columns{left, left + columns};  // wipes and scaling work on the whole sprite
    }
  }
  const auto first = std::max(left, saturating_cast<std::int64_t>(std::floor(lo)));
  const auto end = std::min(left + columns, saturating_cast<std::int64_t>(std::ceil(hi)));
  // A box wholly outside the range gives end = first, which ticker_sprite takes as nothing to
  // draw.
  return Columns{first, std::max(first, end)};
}

}  // namespace

// Blank items vanish, so "a| |b" gives a and b. Past the last separator, end becomes the text's
// size and start = end + 1 ends the loop.
std::vector<std::string> ticker_items(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of("\n|", start), text.size());
    const std::string_view item = trim(text.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

// The separator follows the last item too, so that copies laid one advance apart read on without a
// seam. Upper-casing comes after the joining and so covers the separator as well.
std::string ticker_strip_text(std::string_view text, const kind::Ticker& ticker) {
  std::string strip;
  for (const std::string& item : ticker_items(text)) {
    strip += item;
    strip += ticker.separator;
  }
  return ticker.style.uppercase ? to_upper(strip) : strip;
}

std::optional<Strip> ticker_strip(std::string_view text, const kind::Ticker& ticker, float scale_y) {
  if (ticker_items(text).empty()) return std::nullopt;
  const std::string strip_text = ticker_strip_text(text, ticker);
  const TextLook look{ticker.style, ticker.size, pack_color(ticker.color), Align::Start, ticker.bold, ticker.shadow};
  const float px = nan_max(ticker.size * scale_y, 1.0f);
  const std::uint32_t margin = text_margin(look, scale_y);
  ShapedText shaped;
  std::optional<TextMask> mask;
  {
    // The shared engine is held only to shape and rasterise; the styling below needs just the mask
    // and runs after the lock is gone.
    auto engine = TEXT.lock();
    shaped = engine->shape(strip_text, look, false, px, 0);
    mask = engine->rasterize(shaped.layout, Align::Start, margin, shaped.width, shaped.height);
  }
  if (!mask) return std::nullopt;
  auto frame = std::make_shared<const picture::Frame>(style_text(std::move(*mask), look, margin, scale_y));
  // An advance of at least 1 gives ticker_positions a usable divisor even when the text has no
  // width.
  return Strip{std::move(frame), margin, nan_max(shaped.width, 1.0f), shaped.height};
}

// Returns the left edges of the copies that touch the box. Moving left with a box from 0 to 100,
// advance and drawn width 40 and offset 200, lead is −100, first is 2 and last is 5, which gives
// −20, 20, 60 and 100.
std::vector<float> ticker_positions(TickerDirection direction, float box_x, float box_w, float advance,
                                    float drawn_width, float offset) {
  std::vector<float> positions;
  // Written as a negation so that a NaN advance also returns here.
  if (!(advance > 0)) return positions;
  const float right = box_x + box_w;
  const bool left = direction == TickerDirection::Left;
  const float lead = left ? right - offset : box_x - drawn_width + offset;
  // Moving right, floor + 1 passes over a copy that would start exactly at the right edge. The
  // clamp to 0 keeps copies from running ahead of the leading one.
  const std::int64_t first =
      left ? std::max<std::int64_t>(saturating_cast<std::int64_t>(std::ceil((box_x - drawn_width - lead) / advance)), 0)
           : std::max<std::int64_t>(saturating_cast<std::int64_t>(std::floor((lead - right) / advance) + 1.0f), 0);
  const std::int64_t last = left ? saturating_cast<std::int64_t>(std::floor((right - lead) / advance))
                                 : saturating_cast<std::int64_t>(std::floor((lead + drawn_width - box_x) / advance));
  if (first > last) return positions;
  // Counted from `first`, so no index passes `last` and none overflows.
  const std::int64_t extra = std::min(last - first, max_extra_copies);
  for (std::int64_t i = 0; i <= extra; ++i) {
    const float step = static_cast<float>(first + i) * advance;
    positions.push_back(left ? lead + step : lead - step);
  }
  return positions;
}

// For a box of 100 and drawn width and advance of 40, a travel of 230 exceeds full = 140 and
// becomes 140 + 90 mod 40 = 150. The reduction is done in double before narrowing, so a
// long-running ticker keeps its sub-pixel steps.
float ticker_travel(double elapsed_s, float speed_px, float box_w, float advance, float drawn_width) {
  const double travel = std::max(elapsed_s, 0.0) * speed_px;
  // Until the leading copy has crossed the whole box the copies ahead of it are still coming in;
  // after that, moving by whole advances shows the same picture.
  const double full = static_cast<double>(box_w) + drawn_width;
  if (!(travel > full) || !(advance > 0)) return static_cast<float>(travel);
  return static_cast<float>(full + std::fmod(travel - full, static_cast<double>(advance)));
}

std::optional<picture::Sprite> ticker_sprite(const Layer& layer, const kind::Ticker& ticker, std::string_view text,
                                    const Timeline& timeline, std::uint32_t width, std::uint32_t height) {
  const float sx = static_cast<float>(width) / 1920.0f;
  const float sy = static_cast<float>(height) / 1080.0f;
  const PixelBox box = pixel_box(layer.bounds, width, height);
  const std::uint64_t key = sprite_key(layer, text, width, height);
  // The outer optional tells a cache miss, the inner one a text that yields no strip; that outcome
  // is cached too, so it is not worked out again while the entry lasts.
  std::optional<std::optional<Strip>> cached = strips_cache().get(key);
  if (!cached) {
    cached = ticker_strip(text, ticker, sy);
    strips_cache().insert(key, *cached);
  }
  const std::optional<Strip>& strip = *cached;
  if (!strip) return std::nullopt;
  const picture::Frame& picture = *strip->frame;
  const float drawn = static_cast<float>(picture.width) - 2.0f * static_cast<float>(strip->margin);
  float offset = 0;
  // Without an elapsed time the offset puts the leading copy's left edge at box.x, in either
  // direction.
  if (timeline.in_elapsed) offset = ticker_travel(*timeline.in_elapsed, ticker.speed * sx, box.w, strip->advance, drawn);
  else offset = ticker.direction == TickerDirection::Left ? box.w : drawn;

  float y = box.y + (box.h - strip->height) * 0.5f;
  if (ticker.style.valign == Align::Start) y = box.y;
  if (ticker.style.valign == Align::End) y = box.y + box.h - strip->height;

  const std::int64_t box_left = round_to<std::int32_t>(box.x);
  const std::int64_t box_columns = std::max<std::int64_t>(saturating_cast<std::int64_t>(std::ceil(box.w)), 1);
  const Columns columns = visible_columns(layer, box_left, box_columns, box, width);
  if (columns.end <= columns.first) return std::nullopt;
  auto frame = picture::Frame::blank(static_cast<std::uint32_t>(columns.end - columns.first), picture.height);
  if (!frame) return std::nullopt;
  const picture::ClipRect whole{0, 0, to_i32(frame->width), to_i32(frame->height)};
  for (const float p : ticker_positions(ticker.direction, box.x, box.w, strip->advance, drawn, offset)) {
    // Positions are those of the text itself, so the left margin of the strip's picture is taken
    // off here, and the top margin likewise in the sprite's y.
    const std::int64_t at = std::int64_t{round_to<std::int32_t>(p)} - columns.first - strip->margin;
    picture::composite(*frame, picture, to_i32(at), 0, whole, 1.0f);
  }
  return picture::Sprite{std::make_shared<const picture::Frame>(std::move(frame).value()), to_i32(columns.first),
                to_i32(std::int64_t{round_to<std::int32_t>(y)} - strip->margin)};
}

}  // namespace zelvan::media
