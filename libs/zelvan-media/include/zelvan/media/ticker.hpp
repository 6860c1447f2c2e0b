#pragma once
// Ticker layers: the items laid out once on a line as a strip, and the places where copies of
// that strip cross the layer's box as it travels. Safe on any thread; ticker_strip takes the
// text engine's lock while it shapes and rasterizes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

// One rendered strip: the styled picture with `margin` pixels around the text, the text's
// advance (at least 1, the distance between copies) and its height.
struct Strip {
  picture::SharedFrame frame;
  std::uint32_t margin = 0;
  float advance = 1;
  float height = 0;
};

// The items of a ticker text: pieces between line feeds and "|", trimmed, empty ones dropped.
std::vector<std::string> ticker_items(std::string_view text);

// The items each followed by the separator (upper-cased when the style says so).
std::string ticker_strip_text(std::string_view text, const kind::Ticker& ticker);

// The strip of the shown text at scale `scale_y`; none when the text holds no items.
std::optional<Strip> ticker_strip(std::string_view text, const kind::Ticker& ticker, float scale_y);

// The x positions of the strip copies that overlap the box [box_x, box_x + box_w) at travel
// `offset`, every `advance` pixels behind the leading copy; `drawn_width` is one copy's width.
// At most 201 positions.
std::vector<float> ticker_positions(TickerDirection direction, float box_x, float box_w, float advance,
                                    float drawn_width, float offset);

// The travel of a ticker `elapsed_s` seconds after take-in, reduced by whole strip advances in
// double precision once the box is full, so a ticker on air for days moves as smoothly as in its
// first minute. `box_w` and `drawn_width` as for ticker_positions.
float ticker_travel(double elapsed_s, float speed_px, float box_w, float advance, float drawn_width);

}  // namespace zelvan::media
