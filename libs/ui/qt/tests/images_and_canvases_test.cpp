// Images and canvases, driven the way a user drives them, and a panel of every control grabbed.
#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "surface.hpp"
#include "user_input.hpp"
#include "widgets/image_widget.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::ui::testing {
namespace {

picture::SharedFrame picture(std::uint32_t width, std::uint32_t height) {
  return std::make_shared<const picture::Frame>(*picture::Frame::solid(width, height, 0xFF2040E0));
}

TEST(Controls, ImagesShowTheFramesOwnBytesAndKeepItAlive) {
  Surface s(300, 300);
  picture::SharedFrame frame = picture(200, 100);
  ImageHandle handle(picture_of(frame));
  auto view = [](const ImageHandle& h, ContentFit fit) {
    return column<Msg>(image(h).content_fit(fit).id("picture"));
  };
  s.show(view(handle, ContentFit::FillWidth));
  auto* w = static_cast<ImageWidget*>(s.widget("picture"));
  EXPECT_EQ(w->picture().constBits(), frame->data.data());
  EXPECT_EQ(w->size(), QSize(300, 150));  // the room's width at the picture's aspect
  EXPECT_EQ(frame.use_count(), 4);  // here, the handle, the shown element and the widget
  s.reconciler.reset_stats();
  s.show(view(handle, ContentFit::FillWidth));
  EXPECT_EQ(s.reconciler.stats().setter_calls, 0u);
  s.show(view(handle, ContentFit::Contain));
  EXPECT_EQ(w->size(), QSize(200, 100));  // its own size: it fits
  // Dropping every other reference leaves the widget's picture valid.
  const std::uint8_t* bytes = frame->data.data();
  handle = ImageHandle();
  std::weak_ptr<const picture::Frame> watch = frame;
  frame.reset();
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(w->picture().constBits(), bytes);
  EXPECT_EQ(w->picture().pixelColor(0, 0), QColor(0xE0, 0x40, 0x20));
  s.show(view(ImageHandle(picture_of(picture(10, 10))), ContentFit::Contain));
  EXPECT_TRUE(watch.expired());
}

// Drags a marker: a press on the canvas grabs, moves send the distance, the release drops.
struct Dragger {
  struct State {
    std::optional<canvas::Point> grabbed;
  };
  int generation = 0;

  std::pair<std::optional<Msg>, bool> update(State& state, const canvas::Event& e, canvas::Rect,
                                             canvas::Cursor) const {
    if (auto* press = std::get_if<canvas::ButtonPressed>(&e.kind)) {
      if (press->button != canvas::Button::Left) return {std::nullopt, false};
      state.grabbed = e.position;
      return {Msg{e.modifiers.shift ? "grab+shift" : "grab", generation}, true};
    }
    if (std::holds_alternative<canvas::CursorMoved>(e.kind) && state.grabbed)
      return {Msg{"drag", int(e.position.x - state.grabbed->x)}, true};
    if (std::holds_alternative<canvas::ButtonReleased>(e.kind) && state.grabbed) {
      int dx = int(e.position.x - state.grabbed->x);
      state.grabbed.reset();
      return {Msg{"drop", dx}, true};
    }
    if (auto* wheel = std::get_if<canvas::WheelScrolled>(&e.kind))
      return {Msg{wheel->pixels ? "wheel px" : "wheel lines", int(wheel->y)}, true};
    return {std::nullopt, false};
  }
  std::vector<canvas::Shape> draw(const State& state, canvas::Rect bounds, canvas::Cursor) const {
    return {canvas::Fill{{0, 0, bounds.width, bounds.height},
                         state.grabbed ? Color::rgb8(255, 0, 0) : Color::rgb8(0, 0, 0)}};
  }
  canvas::Interaction mouse_interaction(const State& state, canvas::Rect, canvas::Cursor) const {
    return state.grabbed ? canvas::Interaction::Grabbing : canvas::Interaction::Grab;
  }
};

TEST(Controls, CanvasDragsKeepTheirStateAcrossRebuilds) {
  Surface s(300, 300);
  s.root.show();
  auto view = [](int generation) {
    return mouse_area<Msg>(canvas::element<Msg>(Dragger{generation}).id("canvas"))
        .on_press(Msg{"under"});
  };
  s.show(view(1));
  QWidget* w = s.widget("canvas");
  mouse_press(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50));
  EXPECT_EQ(w->cursor().shape(), Qt::ClosedHandCursor);
  s.show(view(2));  // a new program value; the grab stays with the widget
  ASSERT_EQ(s.widget("canvas"), w);
  mouse_move(w, QPoint(70, 55));
  mouse_move(w, QPoint(90, 60));
  mouse_release(w, Qt::LeftButton, {}, QPoint(95, 60));
  EXPECT_EQ(w->cursor().shape(), Qt::OpenHandCursor);
  mouse_move(w, QPoint(100, 60));  // not grabbed: not taken, nothing sent
  mouse_press(w, Qt::RightButton, {}, QPoint(100, 60));  // not taken: goes under
  mouse_release(w, Qt::RightButton, {}, QPoint(100, 60));
  QWheelEvent notch(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 240),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &notch);
  QWheelEvent pixels(QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), QPoint(0, -30), QPoint(0, -90),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &pixels);
  EXPECT_EQ(s.sent, (Msgs{{"grab+shift", 1},
                          {"drag", 20},
                          {"drag", 40},
                          {"drop", 45},
                          {"wheel lines", 2},
                          {"wheel px", -30}}));
}

// Draws a picture stretched over its whole bounds.
struct PictureCanvas {
  picture::SharedFrame frame;
  std::pair<std::optional<Msg>, bool> update(std::monostate&, const canvas::Event&, canvas::Rect,
                                             canvas::Cursor) const {
    return {std::nullopt, false};
  }
  std::vector<canvas::Shape> draw(const std::monostate&, canvas::Rect b, canvas::Cursor) const {
    return {canvas::Image{picture_of(frame), b}};
  }
};

// Draws without Qt: a stretched picture, a filled square, a line and an outline. It has no
// update, so every event goes on to what lies under it.
struct ShapesCanvas {
  picture::SharedFrame frame;
  std::vector<canvas::Shape> draw(const std::monostate&, canvas::Rect, canvas::Cursor) const {
    return {canvas::Image{picture_of(frame), {0, 0, 50, 50}},
            canvas::Fill{{60, 0, 30, 30}, Color::hex(0x22B45A)},
            canvas::Line{{10, 70}, {90, 70}, Color::hex(0x2F7CF6), 4},
            canvas::Outline{{60, 40, 30, 20}, Color::rgb8(255, 255, 255), 2}};
  }
};

TEST(Controls, ShapeCanvasesPaintInOrderWithButtEndsAndPassEventsOn) {
  Surface s(100, 100);
  s.dark_background();
  s.show(mouse_area<Msg>(canvas::element<Msg>(ShapesCanvas{picture(4, 4)}).id("canvas"))
             .on_press(Msg{"under"}));
  s.root.show();
  QWidget* w = s.widget("canvas");
  const QImage shot = w->grab().toImage();
  EXPECT_EQ(shot.pixelColor(25, 25), QColor(0xE0, 0x40, 0x20));
  EXPECT_EQ(shot.pixelColor(75, 15), QColor(0x22, 0xB4, 0x5A));
  EXPECT_EQ(shot.pixelColor(50, 70), QColor(0x2F, 0x7C, 0xF6));
  EXPECT_NE(shot.pixelColor(8, 70), QColor(0x2F, 0x7C, 0xF6)) << "the line ends where it ends";
  EXPECT_EQ(shot.pixelColor(60, 50), QColor(255, 255, 255));
  EXPECT_NE(shot.pixelColor(75, 50), QColor(255, 255, 255));
  mouse_press(w, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(s.sent, (Msgs{{"under", 0}}));
}

TEST(Controls, APanelOfControlsCanBeGrabbed) {
  Surface s(420, 300);
  s.dark_background();
  auto none = [](auto) { return Msg{}; };
  s.show(row<Msg>(
             column<Msg>(checkbox<Msg>("Loop", true).on_toggle(none),
                         checkbox<Msg>("Transparent", false).on_toggle(none),
                         toggler<Msg>("Remote control", true).on_toggle(none),
                         slider<Msg>(0, 1, 0.6f, none).step(0.01f),
                         pick_list<Msg>({"Master", "Bus A"}, std::string("Bus A"), none),
                         progress_bar(0, 1, 0.4f).height(10).id("progress"),
                         canvas::element<Msg>(PictureCanvas{picture(4, 4)}).height(40).id("canvas"))
                 .spacing(10)
                 .width(300),
             vertical_slider<Msg>(0, 1.4f, 1, none).step(0.01f).width(16),
             progress_bar(0, 1, 0.75f).vertical(5),
             progress_bar(0, 1, 0.25f).vertical(5))
             .spacing(8)
             .padding(10)
             .height(Fill));
  s.root.show();
  QImage shot = s.root.grab().toImage();
  auto path = zelvan::testing::review_output_dir() / "ui-controls.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(path.string()), "PNG"));
  QPoint progress = s.on_root("progress").topLeft();
  EXPECT_EQ(shot.pixelColor(progress + QPoint(20, 5)), QColor(0x2F, 0x7C, 0xF6));  // filled part
  EXPECT_NE(shot.pixelColor(progress + QPoint(250, 5)), QColor(0x2F, 0x7C, 0xF6));
  EXPECT_EQ(shot.pixelColor(s.on_root("canvas").center()), QColor(0xE0, 0x40, 0x20));
}

}  // namespace
}  // namespace zelvan::ui::testing
