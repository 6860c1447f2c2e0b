// The editor canvas in the interface runtime, offscreen, driven by Qt mouse and wheel events:
// selecting, dragging as one undo step, resizing with Shift, snapping with Alt, panning and
// zooming, the system clipboard, and pictures of a drag in progress for a reviewer.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <typeinfo>

#include "../tests/layers.hpp"
#include "../tests/support.hpp"
#include "editor/canvas.hpp"
#include "ops/preview.hpp"
#include "playout/update.hpp"
#include "window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/runtime.hpp"

namespace zelvan::titles::testing {
namespace {

using Window = ui::Application<App, Message>;

media::Layer box(std::string name, media::Box2 bounds) {
  media::Layer l = text("", "");
  l.name = std::move(name);
  l.bounds = bounds;
  media::kind::Rect r;
  r.color = {40, 90, 200, 230};
  l.kind = r;
  return l;
}

class CanvasRuntimeTest : public TitlesTest {
 protected:
  // The window over a template of two boxes and a text, snapping off unless `prepare` says.
  void open(std::function<void(App&)> prepare = {}) {
    window = std::make_unique<Window>(
        [this, prepare] {
          auto [app, task] = App::create({.clocks = clocks(), .on_air_port = std::nullopt});
          app.tmpl = with_layers({box("Back", {200, 600, 800, 300}), box("Front", {1200, 200, 400, 100}),
                                  text("headline", "Anna")});
          playout::sync_values(app);
          app.snap = false;
          if (prepare) prepare(app);
          preview::render(app);
          return std::pair{std::move(app), Task::none()};
        },
        [](App& a, Message m) { return update(a, std::move(m)); },
        [](const App& a, ui::WindowId) { return view(a); });
    window->settings({.default_text_size = 16}).window({.size = {1500, 940}});
    window->start();
    canvas = editor_canvas();
    ASSERT_NE(canvas, nullptr);
  }
  const App& app() const { return window->state(); }

  // Two canvases share one place; the one that gets the pointer there is the editor's.
  QWidget* editor_canvas() {
    QWidget* top = window->runtime().window_widget(window->runtime().windows().front());
    for (QWidget* w : top->findChildren<QWidget*>())
      if (std::string_view(typeid(*w).name()).find("CanvasWidget") != std::string_view::npos)
        return top->childAt(w->mapTo(top, w->rect().center()));
    return nullptr;
  }
  editor::View geometry() const {
    return editor::View::of(editor::scene_of(app()), float(canvas->width()), float(canvas->height()));
  }
  // The widget point of a design point.
  QPointF at(float x, float y) const {
    const editor::View v = geometry();
    return {v.area.x + x * v.scale, v.area.y + y * v.scale};
  }

  void mouse(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, p, canvas->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseMove ? held_buttons : held, mods);
    if (type == QEvent::MouseButtonPress) held_buttons = button;
    if (type == QEvent::MouseButtonRelease) held_buttons = Qt::NoButton;
    QApplication::sendEvent(canvas, &e);
    window->runtime().drain();
  }
  void press(QPointF p, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, p, b); }
  void move(QPointF p, Qt::KeyboardModifiers mods = {}) { mouse(QEvent::MouseMove, p, Qt::NoButton, mods); }
  void release(QPointF p, Qt::MouseButton b = Qt::LeftButton) { mouse(QEvent::MouseButtonRelease, p, b); }
  void wheel(QPointF p, QPoint notches, Qt::KeyboardModifiers mods = {}) {
    QWheelEvent e(p, canvas->mapToGlobal(p), QPoint(), notches * 120, Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(canvas, &e);
    window->runtime().drain();
  }
  // The clipboard's answer comes back as a message of its own.
  void paste() {
    window->sender().send(Message::Paste{});
    window->runtime().drain();
    window->runtime().drain();
  }
  QImage grab(const std::string& name) {
    QWidget* top = window->runtime().window_widget(window->runtime().windows().front());
    QImage shot = top->grab().toImage();
    EXPECT_TRUE(
        shot.save(QString::fromStdString((zelvan::testing::review_output_dir() / name).string()), "PNG"));
    return shot;
  }

  std::unique_ptr<Window> window;
  QWidget* canvas = nullptr;
  Qt::MouseButtons held_buttons;
};

TEST_F(CanvasRuntimeTest, TwentyMovesAndAReleaseAreOneUndoStepAndShowOnAir) {
  open([](App& a) { update(a, Message::TakeToggle{}); });
  const QPointF start = at(600, 750);
  press(start);
  EXPECT_EQ(app().selected, 0u);
  EXPECT_TRUE(app().undo.empty()) << "a press selects without a snapshot";
  const float s = geometry().scale;
  for (int i = 1; i <= 20; ++i) move(start + QPointF(i * 5 * s, i * 2 * s));
  const media::Box2 moved = app().tmpl.layers[0].bounds;
  EXPECT_EQ(moved, (media::Box2{300, 640, 800, 300}));
  release(start + QPointF(100 * s, 40 * s));
  EXPECT_EQ(app().tmpl.layers[0].bounds, moved);
  EXPECT_FALSE(app().dragging);
  EXPECT_EQ(app().undo.size(), 1u);
  {
    std::lock_guard lock(app().live->mutex);
    EXPECT_EQ(app().live->tmpl.layers[0].bounds, moved);
  }
  window->sender().send(Message::Dragged{0, {}, true});  // a stray end changes nothing
  window->runtime().drain();
  EXPECT_EQ(app().undo.size(), 1u);
}

TEST_F(CanvasRuntimeTest, AClickSelectsWithoutASnapshotAndEmptySpaceDeselects) {
  open();
  press(at(1400, 250));
  release(at(1400, 250));
  EXPECT_EQ(app().selected, 1u);
  EXPECT_TRUE(app().undo.empty());
  EXPECT_FALSE(app().dragging);
  press(at(1800, 900));
  release(at(1800, 900));
  EXPECT_FALSE(app().selected);
}

TEST_F(CanvasRuntimeTest, ModifiersComeWithEachEvent) {
  open([](App& a) { a.selected = 1; });
  // Shift with the bottom-right handle keeps the 4:1 proportion.
  const float s = geometry().scale;
  press(at(1600, 300));
  move(at(1600, 300) + QPointF(200 * s, 7 * s), Qt::ShiftModifier);
  release(at(1800, 307));
  EXPECT_EQ(app().tmpl.layers[1].bounds, (media::Box2{1200, 200, 600, 150}));

  // With snapping on, Alt keeps the layer where the cursor puts it.
  window->sender().send(Message::ToggleSnap{});
  window->runtime().drain();
  // The left edge comes 3 units from the text layer's left edge at 100.
  press(at(600, 750));
  move(at(503, 750), Qt::AltModifier);
  EXPECT_EQ(app().tmpl.layers[0].bounds.x, 103);
  move(at(503, 750));
  EXPECT_EQ(app().tmpl.layers[0].bounds.x, 100) << "snapped without Alt";
  // Moves outside the widget are ignored; the release there still ends the drag.
  move(QPointF(-5, -5));
  EXPECT_EQ(app().tmpl.layers[0].bounds.x, 100);
  release(QPointF(-5, -5));
  EXPECT_FALSE(app().dragging);
  EXPECT_EQ(app().undo.size(), 2u);
}

TEST_F(CanvasRuntimeTest, WheelPansAndCtrlZoomsAboutTheCursor) {
  open();
  wheel(at(400, 300), {0, 1});
  EXPECT_EQ(app().pan, (std::pair{0.0f, 40.0f}));
  wheel(at(400, 300), {0, 1}, Qt::ShiftModifier);
  EXPECT_EQ(app().pan, (std::pair{40.0f, 40.0f}));
  const QPointF before = at(400, 300);
  wheel(before, {0, 1}, Qt::ControlModifier);
  EXPECT_FLOAT_EQ(app().zoom, 1.15f);
  const QPointF after = at(400, 300);  // the design point under the cursor stays there
  EXPECT_NEAR(after.x(), before.x(), 0.05);
  EXPECT_NEAR(after.y(), before.y(), 0.05);
  for (int i = 0; i < 40; ++i) wheel(at(400, 300), {0, 1}, Qt::ControlModifier);
  EXPECT_EQ(app().zoom, 8.0f);
  for (int i = 0; i < 60; ++i) wheel(at(400, 300), {0, -1}, Qt::ControlModifier);
  EXPECT_EQ(app().zoom, 0.25f);
}

TEST_F(CanvasRuntimeTest, RightButtonPansWhileHeld) {
  open();
  const QPointF p = at(100, 100);
  press(p, Qt::RightButton);
  move(p + QPointF(30, -20));
  EXPECT_EQ(app().pan, (std::pair{30.0f, -20.0f}));
  release(p + QPointF(30, -20), Qt::RightButton);
  move(p + QPointF(60, 0));
  EXPECT_EQ(app().pan, (std::pair{30.0f, -20.0f}));
}

TEST_F(CanvasRuntimeTest, CopyAndPasteGoThroughTheSystemClipboard) {
  open([](App& a) { a.selected = 1; });
  window->sender().send(Message::Copy{});
  window->runtime().drain();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            media::layer_to_text(app().tmpl.layers[1]).value());
  media::Layer foreign = box("Ticker bar", {0, 980, 1920, 100});
  QGuiApplication::clipboard()->setText(QString::fromStdString(media::layer_to_text(foreign).value()));
  paste();
  ASSERT_EQ(app().tmpl.layers.size(), 4u);
  EXPECT_EQ(app().tmpl.layers[3].name, "Ticker bar copy");
  EXPECT_EQ(app().tmpl.layers[3].bounds, (media::Box2{20, 1000, 1920, 100}));
  QGuiApplication::clipboard()->setText("just words");
  paste();
  ASSERT_EQ(app().tmpl.layers.size(), 5u);
  EXPECT_EQ(app().tmpl.layers[4].name, "Front copy");
}

TEST_F(CanvasRuntimeTest, ScreenshotsOfADragInEnglishAndHebrew) {
  for (const char* language : {"en", "he"}) {
    SCOPED_TRACE(language);
    open([&](App& a) {
      i18n::set_language(language);
      a.grid = true;
      a.safe_area = true;
      a.snap = true;
      a.tab = PanelTab::Layer;
    });
    // Drag the front box so its left edge comes near the back box's centre (600) and its top
    // near the grid line at 180: one guide on each axis.
    const float s = geometry().scale;
    press(at(1300, 250));
    move(at(1300, 250) + QPointF(-597 * s, -18 * s));
    EXPECT_EQ(app().tmpl.layers[1].bounds, (media::Box2{600, 180, 400, 100}));
    const QImage shot = grab(std::string("titles-canvas-drag-") + language + ".png");
    EXPECT_EQ(shot.size(), QSize(1500, 940));
    release(at(700, 232));
    window.reset();
  }
  i18n::set_language("en");
}

}  // namespace
}  // namespace zelvan::titles::testing
