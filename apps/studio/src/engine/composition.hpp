#pragma once
// The pictures of a mixer tick: the program (transition or T-bar mix, overlays, stinger,
// telestrator strokes, fade to black) and the multiview.
#include <array>
#include <chrono>

#include "engine/tick_work.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::studio {

using Rect = std::array<float, 4>;  // [x, y, w, h], fractions of the destination

// Where an overlay in this position lies on the program.
Rect overlay_rect(OverlayPosition position);

// Paints the program picture of the tick from its snapshot over all of `canvas` (of the
// studio's size; its earlier bytes do not matter). `now` is a fresh clock reading for the
// transition's progress. Draws the strokes under the `strokes` lock.
void compose_program(picture::Frame& canvas, TickWork& work, Shared& shared, const picture::SharedFrame& black,
                     std::chrono::steady_clock::time_point now);

// Paints the multiview over all of `frame`: preview and program boxes above, up to 8 raw input
// tiles (a colour input's: its colour) below. Needs the tick's program and preview pictures.
void compose_multiview(picture::Frame& frame, const TickWork& work);

}  // namespace zelvan::studio
