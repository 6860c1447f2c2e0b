#pragma once
// The preview picture behind the editor canvas: the template at the current point of its
// animation over a dark checkerboard that shows where it is transparent.
#include <cstdint>
#include <utility>

#include "zelvan/picture/frame.hpp"

namespace zelvan::titles {
struct App;
}

namespace zelvan::titles::preview {

inline constexpr picture::PackedColor dark_square = 0xff38302c;   // #2C3038
inline constexpr picture::PackedColor light_square = 0xff463c38;  // #383C46
inline constexpr std::uint32_t square_side = 16;

// Half the design canvas until the canvas is zoomed past 1.2, where it shows larger than that.
std::pair<std::uint32_t, std::uint32_t> size_for_zoom(float zoom);

// The checkerboard of that size; the top-left square is light.
picture::Frame checkerboard(std::uint32_t width, std::uint32_t height);

// Draws the preview picture at the current point of the timeline.
void render(App& app);
// Draws it again only when it may show something else: the template, the values it shows, its
// size or the take or preview changed, or the title was not at rest when last drawn (each
// handler that changes one of these calls this, and so does the animation tick).
void refresh(App& app);

}  // namespace zelvan::titles::preview
