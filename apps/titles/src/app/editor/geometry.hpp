#pragma once
// The editor canvas's geometry, free of any toolkit: where the design area lies in the widget,
// what a point hits, and where a drag puts the layer with snapping. Design units are pixels of
// the 1920 × 1080 design canvas; screen units are the widget's logical pixels.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "zelvan/media/template.hpp"
#include "zelvan/ui/canvas.hpp"

namespace zelvan::titles::editor {

inline constexpr float design_width = 1920;
inline constexpr float design_height = 1080;
inline constexpr float handle_reach = 9;  // screen pixels, at every zoom
inline constexpr float snap_pixels = 8;   // screen pixels, at every zoom
inline constexpr float min_resize = 8;    // design units
inline constexpr float grid_step = 60;    // design units

// Which part of a layer is held.
enum class Grip : std::uint8_t { Body, Top, Bottom, Right, Left, TopRight, TopLeft, BottomRight, BottomLeft };

struct Guide {
  enum class Axis : std::uint8_t { Vertical, Horizontal };  // a line at an x, a line at a y
  Axis axis = Axis::Vertical;
  float position = 0;
  friend bool operator==(const Guide&, const Guide&) = default;
};

struct Drag {
  std::size_t layer = 0;
  ui::canvas::Point origin;  // the cursor at the press, design units
  media::Box2 start;
  Grip grip = Grip::Body;
};

// What the canvas shows, taken from the state in every view.
struct Scene {
  std::optional<std::size_t> selected{};
  std::vector<std::optional<media::Box2>> bounds{};  // per layer; none when hidden
  std::pair<float, float> pan{0, 0};
  float zoom = 1;
  bool grid = false;
  bool snap = true;
  bool safe_area = false;
};

// The design area in a widget of the given size.
struct View {
  float fit = 0;
  float scale = 0;  // screen pixels per design unit
  ui::canvas::Rect area;

  static View of(const Scene& scene, float width, float height);
  ui::canvas::Point to_design(ui::canvas::Point p) const;
  ui::canvas::Rect to_screen(const media::Box2& b) const;
  float snap_threshold() const { return snap_pixels / scale; }
};

struct Hit {
  Grip grip = Grip::Body;
  std::size_t layer = 0;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// The selected visible layer's handles first, then the visible layers topmost first, edges
// included. `area` is the design area in widget coordinates.
std::optional<Hit> hit(const Scene& scene, ui::canvas::Rect area, ui::canvas::Point point);

struct DragResult {
  media::Box2 bounds;
  std::vector<Guide> guides;
};

// The dragged layer's bounds after a travel of (dx, dy) design units since the press, snapped
// within `threshold` design units unless snapping is off or Alt is held.
DragResult dragged(const Scene& scene, const Drag& drag, float dx, float dy, float threshold,
                   ui::canvas::Modifiers modifiers);

}  // namespace zelvan::titles::editor
