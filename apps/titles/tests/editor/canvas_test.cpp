// The Editor canvas program without a window: which events it takes, what it sends, the
// cursor it shows and what it draws.
#include <gtest/gtest.h>

#include "editor/canvas.hpp"

namespace zelvan::titles::editor {
namespace {

using namespace ui::canvas;
using editor::Grip;

constexpr Rect widget{0, 0, 1920, 1080};  // scale 1 at zoom 1

Editor editor_with(std::vector<std::optional<media::Box2>> bounds, std::optional<std::size_t> selected) {
  Editor e;
  e.scene.bounds = std::move(bounds);
  e.scene.selected = selected;
  e.scene.snap = false;
  return e;
}

Event at(decltype(Event::kind) kind, Point p, Modifiers m = {}) { return Event{kind, p, m}; }

TEST(EditorCanvasTest, EventsSendTheirMessagesAndCaptureAsTheTableSays) {
  const media::Box2 b{100, 100, 200, 100};
  struct Step {
    Event event;
    std::optional<Point> cursor;  // none: the pointer is not known
    std::optional<Message> message;
    bool captured;
  };
  struct Case {
    const char* name;
    std::vector<std::optional<media::Box2>> bounds;  // after the first step
    std::vector<Step> steps;
  };
  const Point on{150, 150}, off{1000, 900}, outside{-1, 5}, edge{1920, 10};
  const std::vector<Case> cases = {
      {"click on empty space deselects",
       {b},
       {{at(ButtonPressed{Button::Left}, off), off, Message::Select{std::nullopt}, true},
        {at(ButtonReleased{Button::Left}, off), off, std::nullopt, false}}},
      {"press outside the widget",
       {b},
       {{at(ButtonPressed{Button::Left}, outside), outside, std::nullopt, false},
        {at(ButtonPressed{Button::Left}, edge), edge, std::nullopt, false}}},
      {"click on a layer selects and ends unchanged",
       {b},
       {{at(ButtonPressed{Button::Left}, on), on, Message::Select{0}, true},
        {at(ButtonReleased{Button::Left}, on), on, Message::Dragged{0, b, true}, false}}},
      {"a drag moves and ignores moves outside",
       {b},
       {{at(ButtonPressed{Button::Left}, on), on, Message::Select{0}, true},
        {at(CursorMoved{}, {160, 130}), Point{160, 130}, Message::Dragged{0, {110, 80, 200, 100}, false}, true},
        {at(CursorMoved{}, outside), outside, std::nullopt, false},
        {at(ButtonReleased{Button::Left}, outside), outside, Message::Dragged{0, b, true}, false}}},
      {"the release ends a drag whose layer was hidden",
       {std::nullopt},
       {{at(ButtonPressed{Button::Left}, on), on, Message::Select{0}, true},
        {at(ButtonReleased{Button::Left}, on), on, Message::Dragged{0, b, true}, false}}},
      {"a pan follows the cursor",
       {b},
       {{at(ButtonPressed{Button::Right}, on), on, std::nullopt, true},
        {at(CursorMoved{}, {170, 140}), Point{170, 140}, Message::ViewChanged{20, -10, 1}, true},
        {at(ButtonReleased{Button::Middle}, on), on, std::nullopt, true},
        {at(ButtonReleased{Button::Right}, on), on, std::nullopt, false},
        {at(CursorMoved{}, {170, 140}), Point{170, 140}, std::nullopt, false}}},
      {"other buttons and unknown pointers pass",
       {b},
       {{at(ButtonPressed{Button::Other}, on), on, std::nullopt, false},
        {at(ButtonPressed{Button::Left}, on), std::nullopt, std::nullopt, false},
        {at(CursorLeft{}, on), on, std::nullopt, false}}},
      {"wheel lines pan 40 pixels, Shift swaps",
       {b},
       {{at(WheelScrolled{0, 1, false}, on), on, Message::ViewChanged{0, 40, 1}, true},
        {at(WheelScrolled{0, 1, false}, on, {.shift = true}), on, Message::ViewChanged{40, 0, 1}, true},
        {at(WheelScrolled{3, -2, true}, on), on, Message::ViewChanged{3, -2, 1}, true},
        {at(WheelScrolled{0, 1, false}, outside), outside, std::nullopt, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor before = editor_with({b}, std::nullopt);
    Editor after = editor_with(c.bounds, 0);
    editor::State state;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      const Editor& program = i == 0 ? before : after;
      auto [message, captured] = program.update(state, step.event, widget, Cursor{step.cursor});
      EXPECT_EQ(captured, step.captured);
      ASSERT_EQ(message.has_value(), step.message.has_value());
      if (!message) continue;
      ASSERT_EQ(message->index(), step.message->index());
      if (auto* d = message->get_if<Message::Dragged>()) {
        const auto& want = step.message->get<Message::Dragged>();
        EXPECT_EQ(d->layer, want.layer);
        EXPECT_EQ(d->bounds, want.bounds);
        EXPECT_EQ(d->ended, want.ended);
      }
      if (auto* s = message->get_if<Message::Select>()) {
        EXPECT_EQ(s->layer, step.message->get<Message::Select>().layer);
      }
      if (auto* v = message->get_if<Message::ViewChanged>()) {
        const auto& want = step.message->get<Message::ViewChanged>();
        EXPECT_FLOAT_EQ(v->pan_x, want.pan_x);
        EXPECT_FLOAT_EQ(v->pan_y, want.pan_y);
        EXPECT_FLOAT_EQ(v->zoom, want.zoom);
      }
    }
    EXPECT_TRUE(state.guides.empty());
  }
}

TEST(EditorCanvasTest, CtrlWheelZoomsAboutTheCursorWithinItsLimits) {
  struct Case {
    float zoom;
    float notches;
    float expected;
  };
  for (const Case c : {Case{1, 1, 1.15f}, Case{1, -1, 0.8695652f}, Case{8, 1, 8}, Case{0.25f, -1, 0.25f}}) {
    SCOPED_TRACE(c.zoom);
    Editor e = editor_with({}, std::nullopt);
    e.scene.zoom = c.zoom;
    e.scene.pan = {30, -12};
    editor::State state;
    const Point cursor{700, 400};
    auto [message, captured] = e.update(
        state, at(WheelScrolled{0, c.notches, false}, cursor, {.control = true}), widget, Cursor{cursor});
    EXPECT_TRUE(captured);
    const auto v = message->get<Message::ViewChanged>();
    EXPECT_FLOAT_EQ(v.zoom, c.expected);
    const Point before = editor::View::of(e.scene, 1920, 1080).to_design(cursor);
    e.scene.zoom = v.zoom;
    e.scene.pan = {v.pan_x, v.pan_y};
    const Point after = editor::View::of(e.scene, 1920, 1080).to_design(cursor);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
  }
}

TEST(EditorCanvasTest, CursorsFollowTheGripAndTheGesture) {
  const Editor e = editor_with({media::Box2{100, 100, 200, 100}}, 0);
  struct Case {
    Point at;
    Interaction expected;
  };
  const std::vector<Case> cases = {
      {{300, 100}, Interaction::ResizeDiagonalUp},
      {{100, 200}, Interaction::ResizeDiagonalUp},
      {{100, 100}, Interaction::ResizeDiagonalDown},
      {{300, 200}, Interaction::ResizeDiagonalDown},
      {{200, 100}, Interaction::ResizeVertical},
      {{300, 150}, Interaction::ResizeHorizontal},
      {{200, 150}, Interaction::Grab},
      {{900, 900}, Interaction::Idle},
  };
  editor::State idle;
  for (const Case& c : cases) EXPECT_EQ(e.mouse_interaction(idle, widget, Cursor{c.at}), c.expected);
  editor::State resizing;
  resizing.drag = editor::Drag{0, {}, {}, Grip::TopRight};
  EXPECT_EQ(e.mouse_interaction(resizing, widget, Cursor{Point{900, 900}}), Interaction::ResizeDiagonalUp);
  resizing.drag->grip = Grip::Body;
  EXPECT_EQ(e.mouse_interaction(resizing, widget, Cursor{}), Interaction::Grabbing);
  editor::State panning;
  panning.panning = true;
  EXPECT_EQ(e.mouse_interaction(panning, widget, Cursor{Point{300, 100}}), Interaction::Grabbing);
}

TEST(EditorCanvasTest, DrawsGridSafeAreasOutlineGuidesAndHandlesInOrder) {
  Editor e = editor_with({media::Box2{100, 100, 200, 100}}, 0);
  e.scene.grid = true;
  e.scene.safe_area = true;
  editor::State state;
  state.guides = {{editor::Guide::Axis::Vertical, 960}};
  const auto shapes = e.draw(state, widget, Cursor{});
  // 31 + 17 grid lines, 2 safe frames, the area outline, 1 guide, the frame, 8 × (fill, outline).
  ASSERT_EQ(shapes.size(), 48u + 2 + 1 + 1 + 1 + 16);
  EXPECT_EQ(std::get<Line>(shapes[0]).from, (Point{60, 0}));
  const auto action_safe = std::get<Outline>(shapes[48]);
  EXPECT_FLOAT_EQ(action_safe.rect.x, 1920 * 0.035f);
  EXPECT_FLOAT_EQ(action_safe.color.a, 0.35f);
  EXPECT_EQ(std::get<Outline>(shapes[50]).rect, (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(std::get<Line>(shapes[51]).from, (Point{960, 0}));
  EXPECT_EQ(std::get<Outline>(shapes[52]).rect, (Rect{100, 100, 200, 100}));
  EXPECT_EQ(std::get<Fill>(shapes[53]).rect, (Rect{95.5f, 95.5f, 9, 9}));
  EXPECT_EQ(std::get<Fill>(shapes[55]).rect, (Rect{195.5f, 95.5f, 9, 9}));

  e.scene.bounds = {std::nullopt};  // hidden: no frame, no handles
  EXPECT_EQ(e.draw(state, widget, Cursor{}).size(), 48u + 2 + 1 + 1);
  EXPECT_TRUE(e.draw(state, {0, 0, 0.5f, 300}, Cursor{}).empty());
}

}  // namespace
}  // namespace zelvan::titles::editor
