#pragma once
// The two canvas programs of the centre panel: `Backdrop` draws the rendered preview into the
// design area, `Editor` draws the editing aids over it and turns the mouse into Select, Dragged
// and ViewChanged. Neither changes the state; what a gesture needs between events lives in
// `editor::State`, which the widget keeps across views.
#include <optional>
#include <utility>
#include <vector>

#include "editor/geometry.hpp"
#include "message.hpp"
#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::titles {

struct App;

namespace editor {

// The Editor canvas's widget state.
struct State {
  std::vector<Guide> guides;  // only while a drag is in progress
  std::optional<Drag> drag;
  bool panning = false;
  ui::canvas::Point pan_origin;  // the cursor when the pan started
  std::pair<float, float> pan_start{0, 0};
};

// The scene the state shows.
Scene scene_of(const App& app);

struct Backdrop {
  std::optional<ui::ImageHandle> image;
  std::pair<float, float> pan{0, 0};
  float zoom = 1;

  std::vector<ui::canvas::Shape> draw(const std::monostate&, ui::canvas::Rect bounds,
                                      ui::canvas::Cursor) const;
};

struct Editor {
  using State = editor::State;
  editor::Scene scene;

  std::optional<editor::Hit> hit(ui::canvas::Rect area, ui::canvas::Point point) const {
    return editor::hit(scene, area, point);
  }
  editor::DragResult dragged(const editor::Drag& drag, float dx, float dy, float threshold,
                             ui::canvas::Modifiers modifiers) const {
    return editor::dragged(scene, drag, dx, dy, threshold, modifiers);
  }

  std::pair<std::optional<Message>, bool> update(State& state, const ui::canvas::Event& event,
                                                 ui::canvas::Rect bounds, ui::canvas::Cursor cursor) const;
  std::vector<ui::canvas::Shape> draw(const State& state, ui::canvas::Rect bounds, ui::canvas::Cursor) const;
  ui::canvas::Interaction mouse_interaction(const State& state, ui::canvas::Rect bounds,
                                            ui::canvas::Cursor cursor) const;
};

}  // namespace editor
}  // namespace zelvan::titles
