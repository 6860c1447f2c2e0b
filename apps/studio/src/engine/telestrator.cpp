/*
 * Draws strokes into a four-byte-per-pixel frame as rows of overlapping round stamps. draw_strokes
 * passes each stroke to draw_stroke, which scales its points to pixels, clips each segment to the
 * picture's surroundings and calls stamp along what remains. One StampBudget runs through all of
 * it and limits the pixels visited, so earlier strokes are served first and drawing stops once it
 * is spent.
 */
#include "engine/telestrator.hpp"

#include <algorithm>
#include <cmath>

#include "zelvan/base/numbers.hpp"

namespace zelvan::studio {
namespace {

struct Pen {
  float radius;
  std::uint32_t r, g, b, a;
};

void stamp(picture::Frame& frame, const Pen& pen, float cx, float cy, StampBudget& budget) {
  // The box is cut to the picture, which keeps the row and pixel pointers below inside the frame's
  // data. A stamp wholly outside ends with top > bottom or left > right and costs no budget.
  const std::int32_t top = std::max(saturating_cast<std::int32_t>(std::floor(cy - pen.radius)), 0);
  const std::int32_t bottom =
      std::min(saturating_cast<std::int32_t>(std::ceil(cy + pen.radius)), static_cast<std::int32_t>(frame.height) - 1);
  const std::int32_t left = std::max(saturating_cast<std::int32_t>(std::floor(cx - pen.radius)), 0);
  const std::int32_t right =
      std::min(saturating_cast<std::int32_t>(std::ceil(cx + pen.radius)), static_cast<std::int32_t>(frame.width) - 1);
  if (top > bottom || left > right) return;
  // The price is the whole clipped box, corners outside the disc included: radius 3 around (10,
  // 10) covers 7 to 13 both ways, 49 pixels.
  if (!budget.take(std::uint64_t(bottom - top + 1) * std::uint64_t(right - left + 1))) return;
  for (std::int32_t y = top; y <= bottom; ++y) {
    std::uint8_t* row = frame.data.data() + std::size_t(y) * frame.width * 4;
    for (std::int32_t x = left; x <= right; ++x) {
      const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d > pen.radius) continue;
      // The outermost pixel of the radius fades out for a smooth rim: with radius 5 and distance
      // 4.5, coverage is 127, and a pen alpha of 128 brings it down to 63.
      const auto coverage = static_cast<std::uint32_t>(std::floor(std::min(pen.radius - d, 1.0f) * 255.0f));
      const std::uint32_t a = coverage * pen.a / 255;
      std::uint8_t* p = row + std::size_t(x) * 4;
      // Pen and picture weights add up to 255, so the result fits a byte. The fourth byte keeps
      // its value.
      p[0] = static_cast<std::uint8_t>((pen.r * a + p[0] * (255 - a)) / 255);
      p[1] = static_cast<std::uint8_t>((pen.g * a + p[1] * (255 - a)) / 255);
      p[2] = static_cast<std::uint8_t>((pen.b * a + p[2] * (255 - a)) / 255);
    }
  }
}

// The part [t0, t1] of the segment from (x0, y0) by (dx, dy) that lies in the box
// [lo_x, hi_x] × [lo_y, hi_y]; t0 > t1 when none does.
struct Span {
  float t0 = 0.0f, t1 = 1.0f;
};
Span clip(float x0, float y0, float dx, float dy, float lo_x, float hi_x, float lo_y, float hi_y) {
  Span span;
  const auto edge = [&span](float p, float q) {  // keeps the side where p·t ≤ q
    if (p == 0.0f) {
      // A segment parallel to this edge and outside it gets t0 = 2 and t1 = -1, which later edges
      // cannot turn back into a valid span.
      if (q < 0.0f) span.t0 = 2.0f, span.t1 = -1.0f;
      return;
    }
    const float t = q / p;
    if (p < 0.0f) span.t0 = std::max(span.t0, t);
    else span.t1 = std::min(span.t1, t);
  };
  // From x0 = -10 with dx = 40 and lo_x = -2, this edge gives t = 0.2, so the first fifth of the
  // segment is cut off.
  edge(-dx, x0 - lo_x);
  edge(dx, hi_x - x0);
  edge(-dy, y0 - lo_y);
  edge(dy, hi_y - y0);
  return span;
}

void draw_stroke(picture::Frame& frame, const Stroke& stroke, StampBudget& budget) {
  const float w = static_cast<float>(frame.width), h = static_cast<float>(frame.height);
  const float radius = stroke.width * h * 0.5f;
  // The pen is at least one pixel in radius, so a very thin stroke still shows.
  const Pen pen{radius >= 1.0f ? radius : 1.0f, stroke.color[0], stroke.color[1], stroke.color[2], stroke.color[3]};
  const auto& points = stroke.points;
  if (points.size() == 1) stamp(frame, pen, points[0].first * w, points[0].second * h, budget);
  for (std::size_t i = 1; i < points.size() && !budget.spent(); ++i) {
    const float x0 = points[i - 1].first * w, y0 = points[i - 1].second * h;
    const float dx = points[i].first * w - x0, dy = points[i].second * h - y0;
    // Stamps lie at most half a radius apart, or one pixel for small pens: radius 4 and a move of
    // (9, 3) give 9 / 2, rounded up to 5 steps. The minimum of 1 avoids dividing by zero when two
    // points coincide.
    const float steps = std::max(std::ceil(std::max(std::abs(dx), std::abs(dy)) / std::max(pen.radius * 0.5f, 1.0f)), 1.0f);
    // Only the stamps whose centre lies within a radius of the picture can touch it.
    const Span span = clip(x0, y0, dx, dy, -pen.radius, w + pen.radius, -pen.radius, h + pen.radius);
    if (!(span.t0 <= span.t1)) continue;
    // One extra stamp at each end absorbs rounding: 10 steps and a span of 0.25 to 0.75 give
    // stamps 2 to 8.
    const auto first = static_cast<std::int64_t>(std::max(std::ceil(span.t0 * steps) - 1.0f, 0.0f));
    const auto last = static_cast<std::int64_t>(std::min(std::floor(span.t1 * steps) + 1.0f, steps));
    for (std::int64_t s = first; s <= last && !budget.spent(); ++s) {
      const float f = static_cast<float>(s);
      // Each centre is computed from the segment's start instead of from the previous stamp, so
      // rounding does not build up along a long line.
      stamp(frame, pen, x0 + dx * f / steps, y0 + dy * f / steps, budget);
    }
  }
}

}  // namespace

void draw_strokes(picture::Frame& frame, std::span<const Stroke> strokes, StampBudget& budget) {
  for (const auto& stroke : strokes) {
    if (budget.spent()) return;
    draw_stroke(frame, stroke, budget);
  }
}

}  // namespace zelvan::studio
