/*
 * Paints the program picture and the multiview of a tick. Most drawing is first queued on a Bands
 * object and carried out by its run(), so queued source frames have to stay alive until then. The
 * program queues its base, then overlays, then the stinger; strokes and the fade to black change
 * the canvas directly and therefore follow run().
 */
#include "engine/composition.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engine/bands.hpp"
#include "engine/telestrator.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::studio {
namespace {

using picture::Frame;
using picture::PackedColor;

constexpr PackedColor multiview_background = 0xff120e0c;
constexpr PackedColor on_program = 0xff3a30e0;
constexpr PackedColor on_preview = 0xff5ab422;
constexpr Rect preview_box{0.01f, 0.02f, 0.485f, 0.485f};
constexpr Rect program_box{0.505f, 0.02f, 0.485f, 0.485f};
constexpr float border_thickness = 0.006f;  // of the frame's height
constexpr std::size_t tile_count = 8;

// The input's rendered picture, or black.
const Frame& picture(TickWork& work, std::optional<std::uint64_t> id, const picture::SharedFrame& black) {
  if (id)
    if (const auto& frame = work.rendered(*id)) return *frame;
  return *black;
}

// B opens from the vertical centre line: the middle part of each of B's rows, `t` of its width.
void barn_door(Bands& bands, const Frame& canvas, const Frame& b, float t) {
  const std::size_t row = std::size_t(b.width) * 4;
  // For a width of 1920 and t = 0.25 the opening runs from column 720 to 1200; at t = 1 it covers
  // the whole row.
  const auto left = saturating_cast<std::uint32_t>(std::floor((0.5f - t * 0.5f) * float(b.width)));
  const auto right = saturating_cast<std::uint32_t>(std::floor((0.5f + t * 0.5f) * float(b.width)));
  // Nothing is open at t = 0, and a zero row length would be a division by zero below.
  if (left >= right || row == 0) return;
  // Whole rows that both pictures hold, so that the copy stays inside either buffer. The canvas is
  // addressed with B's row length too, which needs equal widths.
  const std::size_t rows = std::min(canvas.data.size(), b.data.size()) / row;
  // Runs after this function has returned, hence the numbers are captured by value; B is a
  // reference and has to outlive it.
  bands.add((right - left) * 4, [&b, row, left, right, rows](Frame& canvas, picture::RowSpan band) {
    for (std::size_t r = band.first; r < std::min(band.last, rows); ++r)
      std::memcpy(canvas.data.data() + r * row + left * 4, b.data.data() + r * row + left * 4, (right - left) * 4);
  });
}

void transition_base(Bands& bands, const Frame& canvas, TickWork& work, const Transition& transition,
                     const picture::SharedFrame& black, float t) {
  const Frame& a = picture(work, transition.from, black);
  const Frame& b = picture(work, transition.to, black);
  switch (transition.kind) {
    case TransitionKind::Cut:
    case TransitionKind::Fade:
      bands.put(a);
      bands.dissolve(b, t);
      return;
    case TransitionKind::Wipe:
      bands.put(a);
      bands.wipe(b, t);
      return;
    case TransitionKind::Slide:
      // Neither picture covers the canvas alone: at t = 0.25 A ends and B begins at x = 0.75. The
      // fill first replaces the canvas's earlier bytes.
      bands.fill(0);
      bands.draw(a, {-t, 0.0f, 1.0f, 1.0f}, 1.0f);
      bands.draw(b, {1.0f - t, 0.0f, 1.0f, 1.0f}, 1.0f);
      return;
    case TransitionKind::Zoom: {
      bands.put(a);
      // B grows from a fifth of the size to full while it fades in: t = 0.5 gives s = 0.6, a box
      // from 0.2 to 0.8 at half opacity.
      const float s = 0.2f + 0.8f * t;
      bands.draw(b, {(1.0f - s) * 0.5f, (1.0f - s) * 0.5f, s, s}, t);
      return;
    }
    case TransitionKind::BarnDoor:
      bands.put(a);
      barn_door(bands, canvas, b, t);
      return;
  }
}

void draw_overlays(Bands& bands, TickWork& work) {
  for (const auto& slot : work.snapshot.overlays) {
    // The negated comparison also skips a NaN alpha.
    if (!slot.input || !(slot.alpha > 0.0f)) continue;
    // Kept for the tick by the memo (or the raw pictures), so the bands may read it later.
    const auto frame = work.rendered(*slot.input);
    if (!frame) continue;
    const auto config = work.configs.find(*slot.input);
    const auto position =
        config == work.configs.end() ? OverlayPosition::Full : config->second->overlay_position;
    work.repeated->draw(bands, frame, overlay_rect(position), slot.alpha);
  }
}

// Four bars of `paint` (a solid colour) along the inside of `rect`, each 0.006 of the frame's
// height thick.
void border(Bands& bands, const Frame& frame, const Rect& rect, const Frame& paint) {
  const auto [x, y, w, h] = rect;
  // A fraction of the width that gives the same thickness in pixels: at 1920 × 1080, 0.006 of the
  // height is 6.48 pixels, which is 0.003375 of the width.
  const float b = border_thickness * float(frame.height) / float(frame.width);
  bands.draw(paint, {x, y, w, border_thickness}, 1.0f);
  bands.draw(paint, {x, y + h - border_thickness, w, border_thickness}, 1.0f);
  bands.draw(paint, {x, y, b, h}, 1.0f);
  bands.draw(paint, {x + w - b, y, b, h}, 1.0f);
}

}  // namespace

Rect overlay_rect(OverlayPosition position) {
  switch (position) {
    case OverlayPosition::Full: return {0.0f, 0.0f, 1.0f, 1.0f};
    case OverlayPosition::TopLeft: return {0.03f, 0.03f, 0.32f, 0.32f};
    case OverlayPosition::TopRight: return {0.65f, 0.03f, 0.32f, 0.32f};
    case OverlayPosition::BottomLeft: return {0.03f, 0.65f, 0.32f, 0.32f};
    case OverlayPosition::BottomRight: return {0.65f, 0.65f, 0.32f, 0.32f};
  }
  return {0.0f, 0.0f, 1.0f, 1.0f};
}

void compose_program(Frame& canvas, TickWork& work, Shared& shared, const picture::SharedFrame& black,
                     std::chrono::steady_clock::time_point now) {
  const EngineState& state = work.snapshot;
  Bands bands(canvas);
  // A running transition takes precedence, and the T-bar value is then ignored.
  if (state.transition) {
    transition_base(bands, canvas, work, *state.transition, black, progress(*state.transition, now));
  } else {
    bands.put(picture(work, state.program, black));
    if (state.tbar) bands.dissolve(picture(work, state.preview, black), *state.tbar);
  }

  draw_overlays(bands, work);

  // The stinger shows as it comes, without effects: its own alpha decides what shows through.
  picture::SharedFrame stinger;
  // The frame is held outside the condition so that it lives until run().
  if (state.stinger && work.stinger) stinger = work.stinger->frame_at(work.picture_time, work.at - work.picture_time);
  if (stinger) bands.draw(*stinger, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  bands.run();

  {
    // The lock is held while drawing, since the strokes are read in place, and released before the
    // darkening.
    auto strokes = shared.strokes.lock();
    if (!strokes->empty()) {
      StampBudget budget = StampBudget::for_frame(canvas);
      draw_strokes(canvas, *strokes, budget);
    }
  }

  // Last, so that overlays, stinger and strokes fade with the picture.
  if (state.ftb_level > 0.0f) canvas.darken(state.ftb_level);
}

void compose_multiview(Frame& frame, const TickWork& work) {
  // 2 × 2 is always possible.
  const Frame program_paint = Frame::solid(2, 2, on_program).value();
  const Frame preview_paint = Frame::solid(2, 2, on_preview).value();
  // Colour inputs' tiles: stretched, a colour's tiny picture gives the bytes of its full one.
  std::deque<Frame> tile_paints;
  Bands bands(frame);
  bands.fill(multiview_background);
  work.repeated->draw(bands, work.preview, preview_box, 1.0f);
  border(bands, frame, preview_box, preview_paint);
  bands.draw(*work.program, program_box, 1.0f);
  border(bands, frame, program_box, program_paint);

  std::size_t k = 0;
  for (const auto id : work.ids) {
    if (k == tile_count) break;
    const auto config = work.configs.find(id);
    // An input skipped here or below does not advance k, so the tiles close up without gaps.
    if (config != work.configs.end() && sound_only(config->second->kind)) continue;
    const auto raw = work.frames.find(id);
    const auto solid = work.solids.find(id);
    const bool has_frame = raw != work.frames.end() && raw->second;
    if (!has_frame && solid == work.solids.end()) continue;
    // Four columns 0.2475 apart, in two rows: k = 5 lands at x = 0.2575, y = 0.765.
    const Rect tile{k % 4 == 0 ? 0.01f : k % 4 == 1 ? 0.2575f : k % 4 == 2 ? 0.505f : 0.7525f,
                    k < 4 ? 0.53f : 0.765f, 0.2375f, 0.22f};
    // A deque keeps its elements in place as it grows at the end, so colours queued earlier stay
    // valid until run().
    if (has_frame) work.repeated->draw(bands, raw->second, tile, 1.0f);
    else bands.draw(tile_paints.emplace_back(Frame::solid(2, 2, solid->second.color).value()), tile, 1.0f);
    // An input that is both program and preview gets the program border.
    if (id == work.snapshot.program) border(bands, frame, tile, program_paint);
    else if (id == work.snapshot.preview) border(bands, frame, tile, preview_paint);
    ++k;
  }
  bands.run();
}

}  // namespace zelvan::studio
