// Input controls, tooltips, mouse areas, wrapping rows, images and canvases, driven the way a
// user drives them.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>

#include "control_widgets.hpp"
#include "surface.hpp"
#include "user_input.hpp"
#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/image.hpp"
#include "zelvan/picture/frame.hpp"

namespace zelvan::ui::testing {

void PrintTo(const Msg& m, std::ostream* out) { *out << '{' << m.name << ", " << m.value << '}'; }

namespace {

using Msgs = std::vector<Msg>;

int hundredths(float v) { return int(std::lround(v * 100)); }

// A horizontal slider 200 wide over 0..1 in tenths, or a vertical one 200 high.
El volume(float value, bool vertical) {
  auto s = slider<Msg>(0, 1, value, [](float v) { return Msg{"move", hundredths(v)}; })
               .step(0.1f)
               .on_release(Msg{"release"})
               .id("slider");
  if (vertical) return std::move(s.vertical().height(200));
  return std::move(s.width(200));
}

TEST(Controls, SliderDragsSendEachNewSteppedValueAndOneRelease) {
  // The handle's centre runs from 7 to 193: 18.6 pixels per tenth.
  struct Case {
    bool vertical;
    std::vector<int> along;  // press at the first position, moves to the others, then release
    Msgs expected;
  };
  const Case cases[] = {
      {false, {7, 100, 101, 103, 300}, {{"move", 50}, {"move", 100}, {"release"}}},
      {false, {8, 9}, {{"release"}}},  // still at the model's value: nothing to send
      {false, {-50, 26}, {{"move", 10}, {"release"}}},
      {true, {193, 100, 7}, {{"move", 50}, {"move", 100}, {"release"}}},
  };
  for (const Case& c : cases) {
    Surface s(300, 300);
    s.root.show();
    s.show(column<Msg>(volume(0, c.vertical)));
    QWidget* w = s.widget("slider");
    auto at = [&](int along) {
      return c.vertical ? QPoint(w->width() / 2, along) : QPoint(along, w->height() / 2);
    };
    mouse_press(w, Qt::LeftButton, {}, at(c.along.front()));
    for (std::size_t i = 1; i < c.along.size(); ++i) mouse_move(w, at(c.along[i]));
    mouse_release(w, Qt::LeftButton, {}, at(c.along.back()));
    EXPECT_EQ(s.sent, c.expected) << "vertical " << c.vertical << ", first " << c.along.front();
  }
}

TEST(Controls, ValuesTheViewSetsAreNeverSentBack) {
  Surface s(300, 100);
  s.root.show();
  s.show(column<Msg>(volume(0.2f, false)));
  s.reconciler.reset_stats();
  s.show(column<Msg>(volume(0.7f, false)));
  s.show(column<Msg>(volume(0.7f, false)));
  EXPECT_TRUE(s.sent.empty());
  EXPECT_EQ(s.reconciler.stats().setter_calls, 1u);  // one repaint for the one change
  // A drag starts from the value now shown: pressing on the handle sends nothing.
  QWidget* w = s.widget("slider");
  QPoint handle(int(std::lround(7 + 0.7 * 186)), 10);
  mouse_press(w, Qt::LeftButton, {}, handle);
  mouse_release(w, Qt::LeftButton, {}, handle);
  EXPECT_EQ(s.sent, (Msgs{{"release"}}));
}

TEST(Controls, CheckboxesAndTogglersSendTheirNewState) {
  Surface s(400, 100);
  s.root.show();
  auto view = [](bool loop, bool remote) {
    return column<Msg>(
        checkbox<Msg>("Loop", loop).on_toggle([](bool on) { return Msg{"loop", on}; }).id("loop"),
        toggler<Msg>("Remote", remote).on_toggle([](bool on) { return Msg{"remote", on}; }).id("remote"),
        checkbox<Msg>("Fixed", true).size(20).id("fixed"));
  };
  s.show(view(false, true));
  mouse_click(s.widget("loop"), Qt::LeftButton);
  mouse_click(s.widget("remote"), Qt::LeftButton);
  mouse_click(s.widget("fixed"), Qt::LeftButton);  // no message: read-only
  s.show(view(true, true));
  mouse_click(s.widget("loop"), Qt::LeftButton);
  EXPECT_EQ(s.sent, (Msgs{{"loop", 1}, {"remote", 0}, {"loop", 0}}));
  EXPECT_GE(s.geometry("fixed").height(), 20);  // the larger box
  EXPECT_GT(s.geometry("remote").width(), s.geometry("loop").width());
}

TEST(Controls, PickListsSendTheChosenOptionsValue) {
  Surface s(400, 300);
  s.root.show();
  std::vector<int> buses{0, 1, 2};
  auto name = [](int bus) { return bus == 0 ? std::string("Master") : "Bus " + std::string(1, char('A' + bus - 1)); };
  auto view = [&](std::optional<int> selected) {
    return column<Msg>(pick_list<Msg>(buses, selected, name, [](int bus) { return Msg{"bus", bus}; })
                           .placeholder("Choose")
                           .id("buses"),
                       pick_list<Msg>({"Master", "Bus A"}, std::optional<std::string>("🎧 Cam 1"),
                                      [](const std::string& s) { return Msg{s}; })
                           .id("solo"));
  };
  s.show(view(std::nullopt));
  auto choose = [&](std::string_view id, int index) {
    auto* list = static_cast<PickListWidget*>(s.widget(id));
    mouse_click(list, Qt::LeftButton);
    QMenu* menu = list->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* action = menu->actions().at(index);
    mouse_click(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  };
  choose("buses", 2);
  s.show(view(2));
  choose("buses", 0);
  choose("solo", 1);  // a selection outside the options still lets any option be chosen
  EXPECT_EQ(s.sent, (Msgs{{"bus", 2}, {"bus", 0}, {"Bus A"}}));
  // Wide enough for the longest text it may show, the unlisted selection included.
  EXPECT_GT(s.geometry("solo").width(), s.geometry("buses").width());
}

TEST(Controls, MouseAreasReportPressesReleasesDoubleClicksAndThePointer) {
  Surface s(300, 300);
  s.root.show();
  s.show(column<Msg>(mouse_area<Msg>(container<Msg>(text("area")).width(100).height(100))
                         .on_press(Msg{"press"})
                         .on_release(Msg{"release"})
                         .on_double_click(Msg{"double"})
                         .on_enter(Msg{"enter"})
                         .on_leave(Msg{"leave"})
                         .id("area"),
                     mouse_area<Msg>(container<Msg>(text("full screen")).width(100).height(100))
                         .on_double_click(Msg{"fullscreen"})
                         .id("window")));
  QWindow* window = s.root.windowHandle();
  mouse_move(window, QPoint(250, 250));  // into the window, beside the areas
  mouse_move(window, QPoint(50, 50));
  mouse_double_click(window, Qt::LeftButton, {}, QPoint(50, 50));
  mouse_move(window, QPoint(50, 150));
  mouse_double_click(window, Qt::LeftButton, {}, QPoint(50, 150));
  mouse_click(window, Qt::LeftButton, {}, QPoint(50, 150));
  EXPECT_EQ(s.sent, (Msgs{{"enter"},
                          {"press"},
                          {"release"},
                          {"press"},  // the second press comes as the double click
                          {"double"},
                          {"release"},
                          {"leave"},
                          {"fullscreen"}}));
}

TEST(Controls, TooltipsShowAtOnceBelowTheirElementAndInsideTheWindow) {
  Surface s(300, 200);
  s.root.show();
  s.show(row<Msg>(horizontal_space(),
                  tooltip<Msg>(button<Msg>(text("S1")).on_press(Msg{"s1"}), "Play the stinger")
                      .gap(4)
                      .id("tip")));
  auto* tip = static_cast<TooltipWidget*>(s.widget("tip"));
  EXPECT_EQ(tip->bubble(), nullptr);
  mouse_move(s.root.windowHandle(), QPoint(5, 150));  // into the window first
  mouse_move(s.root.windowHandle(), tip->geometry().center());
  QWidget* bubble = tip->bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_EQ(bubble->y(), tip->geometry().bottom() + 1 + 4);
  EXPECT_EQ(bubble->geometry().right(), 299);  // pushed left to stay in the window
  EXPECT_GT(bubble->width(), tip->width());
  mouse_move(s.root.windowHandle(), QPoint(5, 150));
  EXPECT_EQ(tip->bubble(), nullptr);
}

TEST(Controls, WrappingRowsStartANewLineWhereTheNextChildWouldNotFit) {
  Surface s(350, 300);
  auto view = [] {
    std::vector<El> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(block("t" + std::to_string(i), 100, i == 1 ? 40 : 20));
    return wrap<Msg>(std::move(tiles)).spacing(10).line_spacing(5).padding(4).align_y(Align::Center);
  };
  s.show(view());
  // 4 + 100 + 10 + 100 + 10 + 100 + 4 = 328 fits 350; a fourth tile would not.
  const std::pair<const char*, QRect> expected[] = {
      {"t0", QRect(4, 14, 100, 20)}, {"t1", QRect(114, 4, 100, 40)}, {"t2", QRect(224, 14, 100, 20)},
      {"t3", QRect(4, 49, 100, 20)}, {"t4", QRect(114, 49, 100, 20)},
  };
  for (const auto& [id, rect] : expected) EXPECT_EQ(s.geometry(id), rect) << id;
}

TEST(Controls, RightToLeftWrappingRowsFillEachLineFromTheRightEdge) {
  Surface s(350, 300);
  std::vector<El> tiles;
  for (int i = 0; i < 5; ++i) tiles.push_back(block("t" + std::to_string(i), 100, 20));
  s.show(wrap<Msg>(std::move(tiles)).spacing(10).line_spacing(5).padding(4).width(Fill).right_to_left());
  // The same lines as left to right, each mirrored within the 342 pixels inside the padding.
  const std::pair<const char*, QRect> expected[] = {
      {"t0", QRect(246, 4, 100, 20)}, {"t1", QRect(136, 4, 100, 20)}, {"t2", QRect(26, 4, 100, 20)},
      {"t3", QRect(246, 29, 100, 20)}, {"t4", QRect(136, 29, 100, 20)},
  };
  for (const auto& [id, rect] : expected) EXPECT_EQ(s.geometry(id), rect) << id;
}

TEST(Controls, TextInputsMaskAndTakeAFixedWidth) {
  Surface s(400, 100);
  auto view = [](bool secure) {
    return row<Msg>(text_input<Msg>("Stream key", "abc").secure(secure).width(180).id("key"));
  };
  s.show(view(true));
  auto* edit = static_cast<QLineEdit*>(s.widget("key"));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit->parentWidget()->width(), 180);
  s.show(view(false));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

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
