#include "engine/bands.hpp"

#include <algorithm>
#include <cstring>

#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr media::PackedColor opaque_black = 0xff000000;

std::size_t row_bytes(const media::Frame& frame) { return std::size_t{frame.width} * 4; }

}  // namespace

void Bands::fill(media::PackedColor color) {
  add(row_bytes(canvas_), [color](media::Frame& canvas, media::RowSpan rows) {
    auto* p = reinterpret_cast<media::PackedColor*>(canvas.data.data() + rows.first * row_bytes(canvas));
    std::fill(p, p + (rows.last - rows.first) * canvas.width, color);
  });
}

void Bands::put(const media::Frame& picture) {
  if (picture.width != canvas_.width || picture.height != canvas_.height) {
    fill(opaque_black);
    draw(picture, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
    return;
  }
  add(row_bytes(canvas_) * 2, [&picture](media::Frame& canvas, media::RowSpan rows) {
    const std::size_t row = row_bytes(canvas);
    std::memcpy(canvas.data.data() + rows.first * row, picture.data.data() + rows.first * row,
                (rows.last - rows.first) * row);
  });
}

void Bands::draw(const media::Frame& src, const std::array<float, 4>& rect, float opacity) {
  media::DrawPlan plan(canvas_.width, canvas_.height, src, rect, opacity);
  if (plan.rows().first >= plan.rows().last) return;
  const std::size_t cost = plan.row_cost();
  add(cost, [plan = std::move(plan)](media::Frame& canvas, media::RowSpan rows) { plan.apply(canvas, rows); });
}

void Bands::wipe(const media::Frame& other, float t) {
  const media::Frame& o = fitted(other);
  add(row_bytes(canvas_), [&o, t](media::Frame& canvas, media::RowSpan rows) { canvas.wipe(o, t, rows); });
}

void Bands::dissolve(const media::Frame& other, float t) {
  const media::Frame& o = fitted(other);
  add(row_bytes(canvas_) * 2, [&o, t](media::Frame& canvas, media::RowSpan rows) { canvas.dissolve(o, t, rows); });
}

void Bands::add(std::size_t row_cost, std::function<void(media::Frame&, media::RowSpan)> step) {
  steps_.push_back(std::move(step));
  row_cost_ += row_cost;
}

void Bands::run() {
  parallel_rows(canvas_.height, row_cost_, [&](std::size_t first, std::size_t last) {
    for (const auto& step : steps_) step(canvas_, {first, last});
  });
  steps_.clear();
  row_cost_ = 0;
  copies_.clear();
}

const media::Frame& Bands::fitted(const media::Frame& other) {
  if (other.width == canvas_.width && other.height == canvas_.height) return other;
  // The studio's size was validated when the engine was made.
  media::Frame& copy = copies_.emplace_back(media::Frame::solid(canvas_.width, canvas_.height, opaque_black).value());
  copy.draw(other, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  return copy;
}

}  // namespace zelvan::studio
