#pragma once
// The title renderer: a template with its field values becomes one frame of any size at one
// point of the title's life (before take-in, entering, shown, leaving).
//
// Each visible layer becomes a sprite that is moved, clipped, scaled and faded by its animation
// and laid over the frame. Sprites of text, shapes, pictures and clocks are cached by a key of
// everything that shapes them (SPRITES, at most 401), ticker strips likewise (STRIPS, at most
// 33), decoded picture files by path (IMAGES, never emptied; a failure is remembered).
//
// Threads: every operation here may run on several threads at once. Each cache has its own
// mutex, held only for a lookup or an insertion, never together with another cache's or the
// text engine's; pictures are drawn and files decoded with no lock held.
#include <cstdint>
#include <optional>
#include <string_view>

#include "zelvan/picture/frame.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::media {

// The point of a title's life to draw. With both times absent every layer is shown at rest;
// with `out_elapsed` the exit animations apply (a ticker still scrolls by `in_elapsed`).
struct Timeline {
  // Seconds since take-in. Double, so a ticker on air for days still travels in even steps (a
  // float would count a day in steps of 8 ms).
  std::optional<double> in_elapsed;
  std::optional<float> out_elapsed;  // seconds since take-out
  std::int64_t now_ms = 0;           // wall-clock time for clocks, ms since the Unix epoch
};

// How many whole canvases of pixels one frame may composite. Layers are drawn bottom first
// until the next one would pass 64 × width × height composited pixels; it and every layer above
// are left out, and the renderer's logger ("zelvan_media::render") warns once per process.
inline constexpr std::uint64_t composite_budget_canvases = 64;

// The template drawn at `timeline` into a new width × height frame; the same inputs always
// give the same bytes. Fails only when the frame is too large to allocate.
Result<picture::Frame> render_timeline(const Template& tmpl, const FieldValues& values, std::uint32_t width,
                              std::uint32_t height, const Timeline& timeline);

// The template at rest, clocks at the current wall-clock time.
Result<picture::Frame> render(const Template& tmpl, const FieldValues& values, std::uint32_t width, std::uint32_t height);

// Milliseconds since the Unix epoch from the real-time clock; 0 before the epoch.
std::int64_t now_ms();

// The picture of one layer before its motion, in output pixels; none when it draws nothing
// (blank text, empty box, unreadable picture, ticker without items).
std::optional<picture::Sprite> layer_sprite(const Layer& layer, const FieldValues& values, const Timeline& timeline,
                                   std::uint32_t width, std::uint32_t height);

// The cache key of a layer's picture: its content, box, shown text and the output size, and
// nothing else, so animating a layer reuses its sprite.
std::uint64_t sprite_key(const Layer& layer, std::string_view text, std::uint32_t width, std::uint32_t height);

}  // namespace zelvan::media
