/*
 * Each operation becomes a closure over a range of rows, queued by add together with its rough
 * cost. The summed cost goes to parallel_rows in run, and every band of rows passes through the
 * whole queue in order. Same-size pictures given to put, wipe and dissolve are held by reference,
 * so they must stay alive and unchanged until run returns.
 */
#include "engine/bands.hpp"

#include <algorithm>
#include <cstring>

#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr picture::PackedColor opaque_black = 0xff000000;

std::size_t row_bytes(const picture::Frame& frame) { return std::size_t{frame.width} * 4; }

}  // namespace

void Bands::fill(picture::PackedColor color) {
  add(row_bytes(canvas_), [color](picture::Frame& canvas, picture::RowSpan rows) {
    auto* p = reinterpret_cast<picture::PackedColor*>(canvas.data.data() + rows.first * row_bytes(canvas));
    std::fill(p, p + (rows.last - rows.first) * canvas.width, color);
  });
}

void Bands::put(const picture::Frame& picture) {
  if (picture.width != canvas_.width || picture.height != canvas_.height) {
    fill(opaque_black);
    draw(picture, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
    return;
  }
  // Copying reads one row and writes another, hence twice the bytes: 2 · 7680 = 15360 for a width
  // of 1920.
  add(row_bytes(canvas_) * 2, [&picture](picture::Frame& canvas, picture::RowSpan rows) {
    const std::size_t row = row_bytes(canvas);
    std::memcpy(canvas.data.data() + rows.first * row, picture.data.data() + rows.first * row,
                (rows.last - rows.first) * row);
  });
}

void Bands::draw(const picture::Frame& src, const std::array<float, 4>& rect, float opacity) {
  picture::DrawPlan plan(canvas_.width, canvas_.height, src, rect, opacity);
  if (plan.rows().first >= plan.rows().last) return;
  // Read before the call, since the order of evaluating arguments is unspecified and the capture
  // moves the plan away.
  const std::size_t cost = plan.row_cost();
  add(cost, [plan = std::move(plan)](picture::Frame& canvas, picture::RowSpan rows) { plan.apply(canvas, rows); });
}

void Bands::wipe(const picture::Frame& other, float t) {
  const picture::Frame& o = fitted(other);
  add(row_bytes(canvas_), [&o, t](picture::Frame& canvas, picture::RowSpan rows) { canvas.wipe(o, t, rows); });
}

void Bands::dissolve(const picture::Frame& other, float t) {
  const picture::Frame& o = fitted(other);
  add(row_bytes(canvas_) * 2, [&o, t](picture::Frame& canvas, picture::RowSpan rows) { canvas.dissolve(o, t, rows); });
}

void Bands::add(std::size_t row_cost, std::function<void(picture::Frame&, picture::RowSpan)> step) {
  steps_.push_back(std::move(step));
  row_cost_ += row_cost;
}

void Bands::run() {
  parallel_rows(canvas_.height, row_cost_, [&](std::size_t first, std::size_t last) {
    // Bands may run at the same time, so a step must write only the rows it is given.
    for (const auto& step : steps_) step(canvas_, {first, last});
  });
  // Steps go before copies_, because wipe and dissolve steps refer to frames in it.
  steps_.clear();
  row_cost_ = 0;
  copies_.clear();
}

// The returned reference outlives later calls: a deque does not move its elements when it grows at
// the end.
const picture::Frame& Bands::fitted(const picture::Frame& other) {
  if (other.width == canvas_.width && other.height == canvas_.height) return other;
  // The studio's size was validated when the engine was made.
  picture::Frame& copy = copies_.emplace_back(picture::Frame::solid(canvas_.width, canvas_.height, opaque_black).value());
  copy.draw(other, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  return copy;
}

}  // namespace zelvan::studio
