#include "editor/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace zelvan::titles::editor {
namespace {

using ui::canvas::Point;
using ui::canvas::Rect;

bool moves_left(Grip g) { return g == Grip::Left || g == Grip::TopLeft || g == Grip::BottomLeft; }
bool moves_right(Grip g) { return g == Grip::Right || g == Grip::TopRight || g == Grip::BottomRight; }
bool moves_top(Grip g) { return g == Grip::Top || g == Grip::TopRight || g == Grip::TopLeft; }
bool moves_bottom(Grip g) { return g == Grip::Bottom || g == Grip::BottomRight || g == Grip::BottomLeft; }
bool corner(Grip g) {
  return g == Grip::TopRight || g == Grip::TopLeft || g == Grip::BottomRight || g == Grip::BottomLeft;
}

bool near(Point p, float hx, float hy) {
  return std::abs(p.x - hx) <= handle_reach && std::abs(p.y - hy) <= handle_reach;
}

// The candidates of one axis: the canvas edges and middle, the other visible layers' edges and
// middles in template order, then the grid lines.
std::vector<float> candidates(const Scene& scene, std::size_t dragged_layer, bool x_axis) {
  const float extent = x_axis ? design_width : design_height;
  std::vector<float> out{0, extent / 2, extent};
  for (std::size_t i = 0; i < scene.bounds.size(); ++i) {
    if (i == dragged_layer || !scene.bounds[i]) continue;
    const media::Box2& b = *scene.bounds[i];
    const float start = x_axis ? b.x : b.y;
    const float size = x_axis ? b.w : b.h;
    out.insert(out.end(), {start, start + size / 2, start + size});
  }
  if (scene.grid)
    for (float v = grid_step; v < extent; v += grid_step) out.push_back(v);
  return out;
}

struct Snap {
  float offset = 0;
  float target = 0;
};

// The nearest probe–candidate pair within the threshold; on a tie the earlier pair stays.
std::optional<Snap> nearest(const std::vector<float>& probes, const std::vector<float>& targets,
                            float threshold) {
  std::optional<Snap> best;
  float best_distance = 0;
  for (float probe : probes)
    for (float target : targets) {
      const float distance = std::abs(target - probe);
      if (!(distance <= threshold) || (best && !(distance < best_distance))) continue;
      best = Snap{target - probe, target};
      best_distance = distance;
    }
  return best;
}

}  // namespace

View View::of(const Scene& scene, float width, float height) {
  View v;
  v.fit = std::min(width / design_width, height / design_height);
  v.scale = v.fit * scene.zoom;
  const float cw = design_width * v.scale;
  const float ch = design_height * v.scale;
  v.area = {(width - cw) / 2 + scene.pan.first, (height - ch) / 2 + scene.pan.second, cw, ch};
  return v;
}

Point View::to_design(Point p) const {
  return {(p.x - area.x) / area.width * design_width, (p.y - area.y) / area.height * design_height};
}

Rect View::to_screen(const media::Box2& b) const {
  const float s = area.width / design_width;
  return {area.x + b.x * s, area.y + b.y * s, b.w * s, b.h * s};
}

std::optional<Hit> hit(const Scene& scene, Rect area, Point p) {
  const float s = area.width / design_width;
  if (scene.selected && *scene.selected < scene.bounds.size() && scene.bounds[*scene.selected]) {
    const media::Box2& b = *scene.bounds[*scene.selected];
    const float l = area.x + b.x * s, t = area.y + b.y * s;
    const float r = l + b.w * s, btm = t + b.h * s;
    const float cx = (l + r) / 2, cy = (t + btm) / 2;
    std::optional<Grip> grip;
    if (near(p, l, t))
      grip = Grip::TopLeft;
    else if (near(p, cx, t))
      grip = Grip::Top;
    else if (std::abs(p.x - r) <= handle_reach && near(p, r, t))
      grip = Grip::TopRight;
    else if (std::abs(p.x - r) <= handle_reach && near(p, r, cy))
      grip = Grip::Right;
    else if (std::abs(p.x - r) <= handle_reach && near(p, r, btm))
      grip = Grip::BottomRight;
    else if (near(p, cx, btm))
      grip = Grip::Bottom;
    else if (std::abs(p.x - l) <= handle_reach && near(p, l, btm))
      grip = Grip::BottomLeft;
    else if (std::abs(p.x - l) <= handle_reach && near(p, l, cy))
      grip = Grip::Left;
    if (grip) return Hit{*grip, *scene.selected};
  }
  const Point d{(p.x - area.x) / area.width * design_width, (p.y - area.y) / area.height * design_height};
  for (std::size_t i = scene.bounds.size(); i-- > 0;) {
    if (!scene.bounds[i]) continue;
    const media::Box2& b = *scene.bounds[i];
    if (b.x <= d.x && d.x <= b.x + b.w && b.y <= d.y && d.y <= b.y + b.h) return Hit{Grip::Body, i};
  }
  return std::nullopt;
}

DragResult dragged(const Scene& scene, const Drag& drag, float dx, float dy, float threshold,
                   ui::canvas::Modifiers modifiers) {
  const media::Box2& b0 = drag.start;
  float x0 = b0.x, x1 = b0.x + b0.w, y0 = b0.y, y1 = b0.y + b0.h;
  const Grip g = drag.grip;
  const bool body = g == Grip::Body;
  if (body) {
    x0 += dx, x1 += dx, y0 += dy, y1 += dy;
  } else {
    if (moves_left(g)) x0 = std::min(x0 + dx, x1 - min_resize);
    if (moves_right(g)) x1 = std::max(x1 + dx, x0 + min_resize);
    if (moves_top(g)) y0 = std::min(y0 + dy, y1 - min_resize);
    if (moves_bottom(g)) y1 = std::max(y1 + dy, y0 + min_resize);
  }

  DragResult result;
  bool horizontal_guide = false;
  if (scene.snap && !modifiers.alt) {
    std::vector<float> x_probes, y_probes;
    if (body) {
      x_probes = {x0, (x0 + x1) / 2, x1};
      y_probes = {y0, (y0 + y1) / 2, y1};
    } else {
      if (moves_left(g))
        x_probes = {x0};
      else if (moves_right(g))
        x_probes = {x1};
      if (moves_top(g))
        y_probes = {y0};
      else if (moves_bottom(g))
        y_probes = {y1};
    }
    if (auto snap = nearest(x_probes, candidates(scene, drag.layer, true), threshold)) {
      if (body || moves_left(g)) x0 += snap->offset;
      if (body || (!moves_left(g) && moves_right(g))) x1 += snap->offset;
      result.guides.push_back({Guide::Axis::Vertical, snap->target});
    }
    if (auto snap = nearest(y_probes, candidates(scene, drag.layer, false), threshold)) {
      if (body || moves_top(g)) y0 += snap->offset;
      if (body || (!moves_top(g) && moves_bottom(g))) y1 += snap->offset;
      result.guides.push_back({Guide::Axis::Horizontal, snap->target});
      horizontal_guide = true;
    }
  }

  if (modifiers.shift && corner(g) && b0.w > 0) {
    const float h = b0.h * (x1 - x0) / b0.w;
    if (moves_top(g))
      y0 = y1 - h;
    else
      y1 = y0 + h;
    if (horizontal_guide) result.guides.pop_back();
  }

  result.bounds = {std::round(x0), std::round(y0), std::max(std::round(x1 - x0), 1.0f),
                   std::max(std::round(y1 - y0), 1.0f)};
  return result;
}

}  // namespace zelvan::titles::editor
