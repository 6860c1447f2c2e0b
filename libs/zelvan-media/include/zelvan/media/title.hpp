#pragma once
// Title cards: a translucent bar with an accent stripe, an optional picture disc, a bold
// headline and an optional second line, placed in one of three positions of the picture.
// Every pixel follows exact integer and single-precision rules, blended with
// R' = (r × a + R × (255 − a)) / 255 per colour and A' = min(a + A × (255 − a) / 255, 255).
//
// Threads: cards are drawn one at a time: title::render holds the process-wide text engine
// (TEXT, text.hpp) from its first layout to its last glyph. layout and draw_text take the
// locked engine, so they run only inside such a hold.
#include <cstdint>
#include <string_view>

#include "zelvan/picture/frame.hpp"
#include "zelvan/media/text.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::media::title {

// The card of `spec` drawn into a new transparent width × height frame. Never fails: a frame
// with no pixels (or one too large to allocate) comes back empty, without text being laid out.
// A picture that cannot be read leaves the card without its disc.
picture::Frame render(const TitleSpec& spec, std::uint32_t width, std::uint32_t height);

// The text shaped in the default sans-serif family at `size` pixels (weight 700 when bold,
// else 400), lines 1.25 × size apart, wrapped at word boundaries within `max_width`.
ShapedText layout(TextEngine& engine, std::string_view text, bool bold, float size, float max_width);

// Blends the rectangle (clipped to the frame) with `rgba` (R in the lowest byte, A the highest).
void fill_rect(picture::Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, picture::PackedColor rgba);

// Blends the glyphs of `text`, top-left corner at (x, y), by their coverage in the opaque
// colour `rgb` (its alpha byte is ignored); pixels outside the frame are skipped.
void draw_text(TextEngine& engine, const ShapedText& text, picture::Frame& frame, std::int32_t x, std::int32_t y,
               picture::PackedColor rgb);

}  // namespace zelvan::media::title
