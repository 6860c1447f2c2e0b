// The keyboard shortcuts through update.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "support.hpp"
#include "zelvan/ui/file_dialog.hpp"

namespace zelvan::titles::testing {
namespace {

// Builds a key press with no text attached, so the shortcuts have to be found from the key and the
// modifiers alone.
ui::KeyEvent press(ui::Key key, ui::Modifiers mods = {}, bool repeat = false) {
  return {.kind = ui::KeyEvent::Kind::Pressed, .key = std::move(key), .modifiers = mods, .text = {}, .repeat = repeat};
}
ui::KeyEvent arrow(ui::NamedKey k, bool shift = false, bool repeat = false) {
  return press(ui::Key::of(k), {.shift = shift}, repeat);
}
constexpr ui::Modifiers ctrl{.control = true};
// Designated initialisers must follow the order in which the members are declared, so shift stands
// before control.
constexpr ui::Modifiers ctrl_shift{.shift = true, .control = true};

class KeysTest : public TitlesTest {
 protected:
  // Puts the layer at the left edge, so that one step left already leaves the canvas, and selects
  // it directly, because nudges move the selected layer.
  App app_with_layer() {
    App app = make_app();
    app.tmpl = with_layers({text("", "A")});
    app.tmpl.layers[0].bounds.x = 0;
    app.selected = 0;
    return app;
  }
};

TEST_F(KeysTest, ARunOfNudgesIsOneUndoStepAndNothingIsClamped) {
  App app = app_with_layer();
  const float y = app.tmpl.layers[0].bounds.y;
  update(app, Message::Key{arrow(ui::NamedKey::ArrowLeft)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, -1) << "a layer at x 0 moves off the canvas";
  // Nineteen steps of 10 give 190. Together with the single step left they make the twenty nudges
  // that the undo below has to take back at once, although they differ in direction and size.
  for (int i = 0; i < 19; ++i) update(app, Message::Key{arrow(ui::NamedKey::ArrowDown, true, true)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.y, y + 190) << "Shift steps 10, auto-repeats count";
  ui::KeyEvent release = arrow(ui::NamedKey::ArrowDown);
  release.kind = ui::KeyEvent::Kind::Released;
  update(app, Message::Key{release});
  EXPECT_EQ(app.tmpl.layers[0].bounds.y, y + 190) << "releases do nothing";
  // A single undo has to restore x and y together; an undo step for each direction would bring
  // back y and leave x at -1.
  update(app, Message::Key{press(ui::Key::character("z"), ctrl)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, 0);
  EXPECT_EQ(app.tmpl.layers[0].bounds.y, y) << "twenty nudges undo in one step";
}

TEST_F(KeysTest, UndoRedoAndTheCharacterShortcuts) {
  App app = app_with_layer();
  update(app, Message::Key{arrow(ui::NamedKey::ArrowRight)});
  update(app, Message::Key{press(ui::Key::character("z"), ctrl)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, 0);
  update(app, Message::Key{press(ui::Key::character("z"), ctrl_shift)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, 1) << "Ctrl+Shift+Z redoes";
  update(app, Message::Key{press(ui::Key::character("z"), ctrl)});
  update(app, Message::Key{press(ui::Key::character("y"), ctrl)});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, 1) << "Ctrl+Y redoes";
  update(app, Message::Key{press(ui::Key::character("z"))});
  EXPECT_EQ(app.tmpl.layers[0].bounds.x, 1) << "a character without Ctrl does nothing";

  app.zoom = 1;
  // The two keys undo each other: 1 × 1.25 = 1.25, and the way back is a factor of 0.8.
  update(app, Message::Key{press(ui::Key::character("="), ctrl)});
  EXPECT_FLOAT_EQ(app.zoom, 1.25f);
  update(app, Message::Key{press(ui::Key::character("-"), ctrl)});
  EXPECT_FLOAT_EQ(app.zoom, 1.0f);
  // In UTF-8 this letter takes two bytes, so it is not a single ASCII character.
  update(app, Message::Key{press(ui::Key::character("ä"), ctrl)});
  EXPECT_FLOAT_EQ(app.zoom, 1.0f) << "only one ASCII character counts";

  namespace fd = ui::file_dialog;
  std::vector<fd::Request> asked;
  // Replaces the system's dialog and returns no path, so the number of requests shows whether a
  // save was started.
  fd::set_chooser([&](const fd::Request& r) {
    asked.push_back(r);
    return fd::Paths{};
  });
  run(update(app, Message::Key{press(ui::Key::character("s"), ctrl_shift)}));
  EXPECT_EQ(asked.size(), 1u) << "Ctrl+Shift+S saves like Ctrl+S";
}

TEST_F(KeysTest, EnterDeleteAndEscape) {
  App app = app_with_layer();
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::Enter))});
  EXPECT_FALSE(app.on_air) << "Enter alone does nothing";
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::Enter), ctrl)});
  EXPECT_TRUE(app.on_air);
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::Enter), ctrl)});

  // The nudge sets the coalescing key; without it the check after Escape would have nothing to
  // find.
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::ArrowUp))});
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::Escape))});
  EXPECT_EQ(app.selected, std::nullopt);
  EXPECT_TRUE(app.checkpoint_key) << "Escape leaves the coalescing key alone";
  const auto layers = app.tmpl.layers.size();
  update(app, Message::Key{press(ui::Key::of(ui::NamedKey::Delete))});
  EXPECT_EQ(app.tmpl.layers.size(), layers) << "Delete with nothing selected does nothing";
  // Nudging with nothing selected is accepted too and leaves the number of layers as it was.
  update(app, Message::Key{arrow(ui::NamedKey::ArrowUp)});
  EXPECT_EQ(app.tmpl.layers.size(), layers);
}

}  // namespace
}  // namespace zelvan::titles::testing
