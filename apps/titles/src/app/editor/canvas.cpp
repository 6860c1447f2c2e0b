#include "editor/canvas.hpp"

#include <algorithm>

#include "app.hpp"
#include "editor/update.hpp"

namespace zelvan::titles {
namespace {

using namespace ui::canvas;
using editor::Grip;

constexpr float wheel_line = 40;  // pixels per wheel line
constexpr float zoom_in_step = 1.15f;
constexpr float zoom_out_step = 0.8695652f;
constexpr float handle_side = 9;

const ui::Color grid_white = ui::Color::rgb8(255, 255, 255, 0.12f);
const ui::Color safe_yellow = ui::Color::rgb8(240, 200, 60);
const ui::Color area_outline = ui::Color::hex(0x464C5A);
const ui::Color guide_pink = ui::Color::hex(0xEC48C8);
const ui::Color selection_blue = ui::Color::hex(0x2F7CF6);
const ui::Color handle_white = ui::Color::rgb8(255, 255, 255);

using Result = std::pair<std::optional<Message>, bool>;

Interaction resize_cursor(Grip g) {
  switch (g) {
    case Grip::Body:
      return Interaction::Grab;
    case Grip::Top:
    case Grip::Bottom:
      return Interaction::ResizeVertical;
    case Grip::Left:
    case Grip::Right:
      return Interaction::ResizeHorizontal;
    case Grip::TopRight:
    case Grip::BottomLeft:
      return Interaction::ResizeDiagonalUp;
    case Grip::TopLeft:
    case Grip::BottomRight:
      return Interaction::ResizeDiagonalDown;
  }
  return Interaction::Idle;
}

Rect inset(const Rect& r, float fraction) {
  return {r.x + r.width * fraction, r.y + r.height * fraction, r.width * (1 - 2 * fraction),
          r.height * (1 - 2 * fraction)};
}

}  // namespace

editor::Scene editor::scene_of(const App& app) {
  Scene scene{.selected = app.selected,
              .pan = app.pan,
              .zoom = app.zoom,
              .grid = app.grid,
              .snap = app.snap,
              .safe_area = app.safe_area};
  scene.bounds.reserve(app.tmpl.layers.size());
  for (const media::Layer& layer : app.tmpl.layers)
    scene.bounds.push_back(layer.visible ? std::optional(layer.bounds) : std::nullopt);
  return scene;
}

std::vector<Shape> editor::Backdrop::draw(const std::monostate&, Rect bounds, Cursor) const {
  if (!image || image->picture().empty()) return {};
  const editor::View v = editor::View::of({.pan = pan, .zoom = zoom}, bounds.width, bounds.height);
  return {ui::canvas::Image{image->picture(), v.area}};
}

Result editor::Editor::update(State& state, const Event& event, Rect bounds, Cursor cursor) const {
  const editor::View v = editor::View::of(scene, bounds.width, bounds.height);
  const std::optional<Point> over = cursor.position_in(bounds);
  if (const auto* press = std::get_if<ButtonPressed>(&event.kind)) {
    if (!over) return {std::nullopt, false};
    if (press->button == Button::Right || press->button == Button::Middle) {
      state.panning = true;
      state.pan_origin = *over;
      state.pan_start = scene.pan;
      return {std::nullopt, true};
    }
    if (press->button != Button::Left) return {std::nullopt, false};
    const auto hit = this->hit(v.area, *over);
    if (!hit) return {Message::Select{std::nullopt}, true};
    state.drag = editor::Drag{hit->layer, v.to_design(*over), *scene.bounds[hit->layer], hit->grip};
    return {Message::Select{hit->layer}, true};
  }
  if (const auto* release = std::get_if<ButtonReleased>(&event.kind)) {
    if (release->button == Button::Right || release->button == Button::Middle) {
      return {std::nullopt, std::exchange(state.panning, false)};
    }
    if (release->button != Button::Left || !state.drag) return {std::nullopt, false};
    const editor::Drag drag = *std::exchange(state.drag, std::nullopt);
    state.guides.clear();
    // Always ended, even when the layer went away or was hidden: the handler must learn that
    // the drag is over, or the next drag would join this one's undo step.
    media::Box2 now = drag.start;
    if (drag.layer < scene.bounds.size() && scene.bounds[drag.layer]) now = *scene.bounds[drag.layer];
    return {Message::Dragged{drag.layer, now, true}, false};
  }
  if (std::holds_alternative<CursorMoved>(event.kind)) {
    if (!over) return {std::nullopt, false};
    if (state.panning) {
      return {Message::ViewChanged{state.pan_start.first + over->x - state.pan_origin.x,
                               state.pan_start.second + over->y - state.pan_origin.y, scene.zoom},
              true};
    }
    if (!state.drag) return {std::nullopt, false};
    const Point at = v.to_design(*over);
    auto result = dragged(*state.drag, at.x - state.drag->origin.x, at.y - state.drag->origin.y,
                          v.snap_threshold(), event.modifiers);
    state.guides = std::move(result.guides);
    return {Message::Dragged{state.drag->layer, result.bounds, false}, true};
  }
  if (const auto* wheel = std::get_if<WheelScrolled>(&event.kind)) {
    if (!over) return {std::nullopt, false};
    const float dx = wheel->pixels ? wheel->x : wheel->x * wheel_line;
    const float dy = wheel->pixels ? wheel->y : wheel->y * wheel_line;
    if (event.modifiers.control) {
      const float zoom = std::clamp(scene.zoom * (dy > 0 ? zoom_in_step : zoom_out_step), min_zoom, max_zoom);
      const Point t = v.to_design(*over);
      const float s = v.fit * zoom;
      return {Message::ViewChanged{over->x - (bounds.width - editor::design_width * s) / 2 - t.x * s,
                               over->y - (bounds.height - editor::design_height * s) / 2 - t.y * s, zoom},
              true};
    }
    const auto [px, py] = event.modifiers.shift ? std::pair{dy, dx} : std::pair{dx, dy};
    return {Message::ViewChanged{scene.pan.first + px, scene.pan.second + py, scene.zoom}, true};
  }
  return {std::nullopt, false};
}

std::vector<Shape> editor::Editor::draw(const State& state, Rect bounds, Cursor) const {
  std::vector<Shape> shapes;
  if (bounds.width < 1 || bounds.height < 1) return shapes;
  const editor::View v = editor::View::of(scene, bounds.width, bounds.height);
  const Rect a = v.area;
  const float right = a.x + a.width, bottom = a.y + a.height;
  if (scene.grid) {
    for (int k = 1; k <= 31; ++k) {
      const float x = a.x + editor::grid_step * float(k) * v.scale;
      shapes.push_back(Line{{x, a.y}, {x, bottom}, grid_white, 1});
    }
    for (int k = 1; k <= 17; ++k) {
      const float y = a.y + editor::grid_step * float(k) * v.scale;
      shapes.push_back(Line{{a.x, y}, {right, y}, grid_white, 1});
    }
  }
  if (scene.safe_area) {
    shapes.push_back(Outline{inset(a, 0.035f), safe_yellow.with_alpha(0.35f), 1});
    shapes.push_back(Outline{inset(a, 0.05f), safe_yellow.with_alpha(0.55f), 1});
  }
  shapes.push_back(Outline{a, area_outline, 1});
  for (const editor::Guide& g : state.guides) {
    const float at =
        g.axis == editor::Guide::Axis::Vertical ? a.x + g.position * v.scale : a.y + g.position * v.scale;
    if (g.axis == editor::Guide::Axis::Vertical)
      shapes.push_back(Line{{at, a.y}, {at, bottom}, guide_pink, 1});
    else
      shapes.push_back(Line{{a.x, at}, {right, at}, guide_pink, 1});
  }
  if (scene.selected && *scene.selected < scene.bounds.size() && scene.bounds[*scene.selected]) {
    const Rect r = v.to_screen(*scene.bounds[*scene.selected]);
    shapes.push_back(Outline{r, selection_blue, 1.5f});
    const float l = r.x, t = r.y, rr = r.x + r.width, b = r.y + r.height;
    const float cx = (l + rr) / 2, cy = (t + b) / 2;
    const Point handles[] = {{l, t}, {cx, t}, {rr, t}, {rr, cy}, {rr, b}, {cx, b}, {l, b}, {l, cy}};
    for (const Point& h : handles) {
      const Rect square{h.x - handle_side / 2, h.y - handle_side / 2, handle_side, handle_side};
      shapes.push_back(Fill{square, handle_white});
      shapes.push_back(Outline{square, selection_blue, 1.5f});
    }
  }
  return shapes;
}

Interaction editor::Editor::mouse_interaction(const State& state, Rect bounds, Cursor cursor) const {
  if (state.panning) return Interaction::Grabbing;
  if (state.drag)
    return state.drag->grip == Grip::Body ? Interaction::Grabbing : resize_cursor(state.drag->grip);
  if (const auto over = cursor.position_in(bounds)) {
    const editor::View v = editor::View::of(scene, bounds.width, bounds.height);
    if (const auto hit = this->hit(v.area, *over)) return resize_cursor(hit->grip);
  }
  return Interaction::Idle;
}

}  // namespace zelvan::titles
