// The inputs grid of a show of a thousand colour inputs in the main window, offscreen: only the
// tiles that can be seen get widgets, a refresh that changes nothing touches none, and scrolling
// brings the tiles of the rows scrolled to, each in the place it has in the whole grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <map>
#include <string>

#include "app/main_window/view.hpp"
#include "app/studio.hpp"
#include "harness.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::studio::testing {
namespace {

constexpr int window_width = 1500, window_height = 940;

Studio colour_show(std::size_t count) {
  Studio s;
  for (std::uint64_t i = 0; i < count; ++i) {
    InputInfo input;
    input.id = i + 1;
    input.config.name = "Colour " + std::to_string(i + 1);
    input.config.kind = media::SourceKind::Color{{std::uint8_t(i), 40, 90, 255}};
    s.inputs.push_back(std::move(input));
  }
  return s;
}

// Turns the wheel over `widget`, `pixels` down.
void turn_wheel(QWidget* widget, int pixels) {
  QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(0, -pixels), QPoint(0, 0),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

// The main window of a studio whose grid's scroll messages are applied as the update does.
struct Window {
  explicit Window(Studio with) : studio(std::move(with)) {
    root.resize(window_width, window_height);
    show();
  }
  void show() {
    reconciler.update(main_window::view_app(studio));
    while (told) {
      studio.inputs_viewport = *told;
      told.reset();
      reconciler.update(main_window::view_app(studio));
    }
  }
  QWidget* tile(std::size_t position) const {
    return reconciler.widget_by_id("input-" + std::to_string(studio.inputs.at(position).id));
  }
  std::size_t tiles_shown() const {
    std::size_t shown = 0;
    for (std::size_t i = 0; i < studio.inputs.size(); ++i) shown += tile(i) != nullptr;
    return shown;
  }
  void scroll(int pixels) {
    turn_wheel(reconciler.widget_by_id("inputs-grid"), pixels);
    show();
  }

  Studio studio;
  QWidget root;
  std::optional<ui::Viewport> told;
  ui::Reconciler reconciler{&root, [this](ui::AnyMessage m) {
                              const auto& message = *static_cast<const Message*>(m.get());
                              if (const auto* scrolled = message.get_if<Message::InputsScrolled>())
                                told = scrolled->viewport;
                            }};
};

TEST(InputsGrid, ShowsAsManyTilesForAThousandInputsAsForAHundred) {
  Window hundred(colour_show(100));
  Window thousand(colour_show(1000));
  const std::size_t shown = thousand.tiles_shown();
  EXPECT_EQ(shown, hundred.tiles_shown());
  EXPECT_GE(shown, 4u);
  EXPECT_LE(shown, 24u);
  EXPECT_NE(thousand.tile(0), nullptr);
  EXPECT_EQ(thousand.tile(999), nullptr);

  thousand.reconciler.reset_stats();
  thousand.show();
  EXPECT_EQ(thousand.reconciler.stats().created, 0u);
  EXPECT_EQ(thousand.reconciler.stats().setter_calls, 0u);
  EXPECT_EQ(thousand.reconciler.stats().layouts, 0u);
}

// Each tile built both before and after a scroll stays where it was in the grid's content, so
// the rows not built are reckoned at the height the built ones take.
TEST(InputsGrid, ScrollingBringsTheRowsScrolledToAndKeepsEveryTileInItsPlace) {
  Window w(colour_show(1000));
  std::size_t columns = 1;
  while (w.tile(columns)->y() == w.tile(0)->y()) ++columns;
  const int pitch = w.tile(columns)->y() - w.tile(0)->y();
  const auto places = [&] {
    std::map<std::size_t, int> at;
    for (std::size_t i = 0; i < w.studio.inputs.size(); ++i)
      if (const QWidget* tile = w.tile(i)) at[i] = tile->y();
    return at;
  };
  std::map<std::size_t, int> before = places();
  for (const int down : {5000, pitch, pitch, 130, 20000, pitch, -9000, -pitch}) {
    w.scroll(down);
    const std::map<std::size_t, int> now = places();
    for (const auto& [i, y] : now)
      if (before.contains(i)) EXPECT_EQ(y, before[i]) << "tile " << i << " after " << down;
    const int offset = int(w.studio.inputs_viewport.offset);
    EXPECT_TRUE(std::ranges::any_of(now, [&](const auto& tile) {
      return tile.second <= offset && offset < tile.second + pitch;
    })) << "a row covers the grid's top after " << down;
    EXPECT_LE(now.size(), 6 * columns);
    before = now;
  }
  EXPECT_EQ(w.studio.inputs_viewport.offset, 5000 + 3 * pitch + 130 + 20000 - 9000 - pitch);
}

class InputsGridScreenshot : public zelvan::testing::TempEnv {};

// The real application with the two inputs it starts with and 998 colours, thumbnails drawn,
// scrolled by wheel turns into the middle of the show: <build>/screenshots/main-1000-inputs-scrolled-en.png.
TEST_F(InputsGridScreenshot, AThousandInputShowScrolledIntoItsMiddle) {
  env().set("LANGUAGE", "en");
  env().unset("ZELVAN_UI_SCRIPT");
  Harness h;
  for (int i = 3; i <= 1000; ++i) {
    InputConfig config;
    config.name = "Colour " + std::to_string(i);
    config.kind = media::SourceKind::Color{{std::uint8_t(i * 7), std::uint8_t(i * 3), 140, 255}};
    h.add_input(std::move(config));
  }
  h.step();
  for (int turn = 0; turn < 40; ++turn) {
    turn_wheel(h.widget("inputs-grid"), 530);
    h.step(0);
  }
  h.step();
  const auto& inputs = h.studio().inputs;
  ASSERT_EQ(inputs.size(), 1000u);
  EXPECT_EQ(h.studio().inputs_viewport.offset, 40 * 530);
  std::size_t shown = 0;
  for (const auto& input : inputs) shown += h.widget("input-" + std::to_string(input.id)) != nullptr;
  EXPECT_LE(shown, 24u);
  EXPECT_EQ(h.widget("input-" + std::to_string(inputs.front().id)), nullptr);
  const auto files = h.grab(ZELVAN_SCREENSHOTS_DIR, "main-1000-inputs-scrolled", "en");
  EXPECT_EQ(files.size(), 1u);
}

}  // namespace
}  // namespace zelvan::studio::testing
