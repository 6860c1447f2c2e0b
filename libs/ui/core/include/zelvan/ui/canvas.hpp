#pragma once
// A widget drawn and driven by a program object:
//
//   struct Editor {
//     struct State { std::optional<canvas::Point> grabbed; };  // kept by the widget
//     std::pair<std::optional<Message>, bool> update(State&, const canvas::Event&,
//                                                    canvas::Rect bounds, canvas::Cursor) const;
//     // the shapes to paint, in order (free of Qt: the interface's Qt half paints them):
//     std::vector<canvas::Shape> draw(const State&, canvas::Rect bounds, canvas::Cursor) const;
//     canvas::Interaction mouse_interaction(const State&, canvas::Rect, canvas::Cursor) const;
//   };
//   ui::canvas::element<Message>(Editor{...}).height(400)
//
// The program is a fresh value in every view; its `State` lives with the widget, from the
// first view that shows the canvas until a view no longer does. A program without a `State`
// type gets an empty one; `mouse_interaction` may be left out (the default arrow), and so may
// `update` (every event goes on to what lies under the canvas).
// `update` returns the message to send, if any, and whether it took the event: an event it
// does not take goes on to what lies under the canvas.
//
// Thread contract: interface thread only. The widget calls `update`, `draw` and
// `mouse_interaction` there, and its `State` is never touched from another thread.
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "zelvan/ui/element.hpp"
#include "zelvan/ui/image.hpp"
#include "zelvan/ui/style.hpp"

namespace zelvan::ui {
namespace canvas {

struct Point {
  float x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// In the canvas's own coordinates: the canvas starts at (0, 0).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where the pointer is, in the canvas's coordinates (outside the bounds while a drag that
// began on the canvas goes on beyond it); empty when the pointer is not known.
struct Cursor {
  std::optional<Point> position;
  std::optional<Point> position_in(const Rect& bounds) const {
    if (position && bounds.contains(*position)) return position;
    return std::nullopt;
  }
};

enum class Button : std::uint8_t { Left, Right, Middle, Other };

struct Modifiers {
  bool shift = false, control = false, alt = false, logo = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct ButtonPressed { Button button; };
struct ButtonReleased { Button button; };
struct CursorMoved {};
struct CursorEntered {};
struct CursorLeft {};
// Wheel turns in lines (notches of a mouse wheel) or pixels (touchpads); positive y is away
// from the user (scrolling up).
struct WheelScrolled {
  float x = 0, y = 0;
  bool pixels = false;
};

struct Event {
  std::variant<ButtonPressed, ButtonReleased, CursorMoved, CursorEntered, CursorLeft, WheelScrolled>
      kind;
  Point position;  // of the pointer when the event happened
  Modifiers modifiers;
};

// The pointer's shape over the canvas.
enum class Interaction : std::uint8_t {
  Idle,
  Pointer,
  Crosshair,
  Grab,
  Grabbing,
  ResizeHorizontal,
  ResizeVertical,
  ResizeDiagonalUp,    // "/"
  ResizeDiagonalDown,  // "\"
};

// What a program draws without Qt, in logical pixels of the canvas. Strokes are solid with
// square-cut (butt) ends.
struct Line {
  Point from, to;
  Color color;
  float width = 1;
};
struct Outline {  // a rectangle's outline, the stroke centred on its edges
  Rect rect;
  Color color;
  float width = 1;
};
struct Fill {
  Rect rect;
  Color color;
};
struct Image {  // stretched into the rectangle; the pixels are not copied
  Picture picture;
  Rect rect;
};
using Shape = std::variant<Line, Outline, Fill, Image>;

}  // namespace canvas

namespace detail {

struct CanvasNode final : Node {
  CanvasNode() : Node(Kind::Canvas) {}
  // The program with its message type erased; the state is the widget's.
  class Program {
   public:
    virtual ~Program() = default;
    virtual const std::type_info& state_type() const = 0;
    virtual std::shared_ptr<void> make_state() const = 0;
    // The message (may be empty) and whether the event was taken.
    virtual std::pair<AnyMessage, bool> update(void* state, const canvas::Event& event,
                                               canvas::Rect bounds, canvas::Cursor cursor) const = 0;
    // The shapes to paint, in order.
    virtual std::vector<canvas::Shape> draw(const void* state, canvas::Rect bounds,
                                            canvas::Cursor cursor) const = 0;
    virtual canvas::Interaction mouse_interaction(const void* state, canvas::Rect bounds,
                                                  canvas::Cursor cursor) const = 0;
  };
  std::shared_ptr<const Program> program;
};

template <class P>
struct CanvasStateOf {
  using type = std::monostate;
};
template <class P>
  requires requires { typename P::State; }
struct CanvasStateOf<P> {
  using type = typename P::State;
};

template <class M, class P>
class CanvasProgram final : public CanvasNode::Program {
  using State = typename CanvasStateOf<P>::type;

 public:
  explicit CanvasProgram(P program) : program_(std::move(program)) {}
  const std::type_info& state_type() const override { return typeid(State); }
  std::shared_ptr<void> make_state() const override { return std::make_shared<State>(); }
  std::pair<AnyMessage, bool> update(void* state, const canvas::Event& event, canvas::Rect bounds,
                                     canvas::Cursor cursor) const override {
    if constexpr (requires { program_.update(*static_cast<State*>(state), event, bounds, cursor); }) {
      auto [message, captured] = program_.update(*static_cast<State*>(state), event, bounds, cursor);
      return {message ? erase<M>(std::move(*message)) : AnyMessage{}, captured};
    } else {
      return {AnyMessage{}, false};
    }
  }
  std::vector<canvas::Shape> draw(const void* state, canvas::Rect bounds,
                                  canvas::Cursor cursor) const override {
    if constexpr (requires {
                    { program_.draw(*static_cast<const State*>(state), bounds, cursor) }
                        -> std::convertible_to<std::vector<canvas::Shape>>;
                  })
      return program_.draw(*static_cast<const State*>(state), bounds, cursor);
    else {
      // A `draw` of another form (one taking a painter, say) would otherwise paint nothing.
      static_assert(!requires { &P::draw; }, "a canvas program's draw returns the shapes to paint");
      return {};
    }
  }
  canvas::Interaction mouse_interaction(const void* state, canvas::Rect bounds,
                                        canvas::Cursor cursor) const override {
    if constexpr (requires { program_.mouse_interaction(*static_cast<const State*>(state), bounds, cursor); })
      return program_.mouse_interaction(*static_cast<const State*>(state), bounds, cursor);
    else
      return canvas::Interaction::Idle;
  }

 private:
  P program_;
};

}  // namespace detail

template <class M>
class Canvas : public detail::Builder<Canvas<M>, detail::CanvasNode> {
  using Base = detail::Builder<Canvas<M>, detail::CanvasNode>;

 public:
  template <class P>
  explicit Canvas(P program) : Base(std::make_unique<detail::CanvasNode>()) {
    this->node_->program = std::make_shared<detail::CanvasProgram<M, P>>(std::move(program));
    this->node_->width = this->node_->height = Fill;
  }
  operator Element<M>() && { return Element<M>(this->build()); }
};
namespace canvas {
// Fills the room it is given unless sized otherwise.
template <class M, class P>
Canvas<M> element(P program) {
  return Canvas<M>(std::move(program));
}
}  // namespace canvas

}  // namespace zelvan::ui
