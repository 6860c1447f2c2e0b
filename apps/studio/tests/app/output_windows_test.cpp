// Output windows through `update`, and where the tiles canvas puts the picture and its tiles.
#include <gtest/gtest.h>

#include "app/windows/multiview/tiles.hpp"
#include "app/windows/view.hpp"
#include "studio_fixture.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::canvas::Rect;

TEST_F(StudioTest, OneOutputWindowOfEachKindAndFullScreenOnDemand) {
  Studio& s = start();
  send(Message::OpenWindow{OutWindow::Program});
  ASSERT_EQ(s.windows.size(), 1u);
  const ui::WindowId program = s.windows.begin()->first;
  EXPECT_EQ(services.calls, std::vector<std::string>{"open_window " + std::to_string(program.value) + " 960x540"});
  EXPECT_EQ(debug_text(services.messages.at(0)), "WindowOpened(WindowId(" + std::to_string(program.value) + "))");
  EXPECT_FALSE(s.engine->mixer_state().multiview);

  services.calls.clear();
  send(Message::OpenWindow{OutWindow::Program});
  EXPECT_EQ(services.calls, std::vector<std::string>{"gain_focus"});
  EXPECT_EQ(s.windows.size(), 1u);

  send(Message::OpenWindow{OutWindow::MultiView});
  EXPECT_EQ(s.windows.size(), 2u);
  EXPECT_TRUE(s.engine->mixer_state().multiview);
  for (const auto& [id, out] : s.windows) {
    EXPECT_TRUE(out.tiles.empty());
    EXPECT_FLOAT_EQ(out.aspect, 16.0f / 9.0f);
    EXPECT_FALSE(out.fullscreen);
  }

  services.calls.clear();
  send(Message::ToggleFullscreen{program});
  EXPECT_TRUE(s.windows[program].fullscreen);
  send(Message::ToggleFullscreen{program});
  EXPECT_FALSE(s.windows[program].fullscreen);
  send(Message::ToggleFullscreen{*s.main_window});  // not an output window
  EXPECT_EQ(services.calls, (std::vector<std::string>{"set_window_mode", "set_window_mode"}));
}

TEST(OutputWindowView, TilesFillTheWindowOnceThereIsAPicture) {
  Studio studio;
  const ui::WindowId window{2};
  studio.windows[window] = OutWin{{}, 16.0f / 9.0f, OutWindow::Program, false};
  EXPECT_TRUE(of_kind(view(studio, window).node(), ui::detail::Kind::Canvas).empty());
  studio.windows[window].tiles.push_back({{0, 0, 1, 1}, ui::ImageHandle{}});
  const El tree = view(studio, window);
  EXPECT_EQ(of_kind(tree.node(), ui::detail::Kind::Canvas).size(), 1u);
  EXPECT_TRUE(ui::inspect::texts(tree.node()).empty());
  EXPECT_EQ(debug_of(static_cast<const ui::detail::MouseAreaNode&>(tree.node()).on_double_click),
            "ToggleFullscreen(WindowId(2))");
}

TEST(TilesGeometry, PictureIsLetterboxedAndTilesOverlapByOnePixel) {
  struct Case {
    Rect bounds, picture;
  };
  const float aspect = 16.0f / 9.0f;
  for (const auto& c : {Case{{0, 0, 1000, 1000}, {0, 218.75f, 1000, 562.5f}},
                        Case{{0, 0, 2000, 500}, {555.5556f, 0, 888.8889f, 500}},
                        Case{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}}) {
    const Rect p = Tiles::picture_rect(c.bounds, aspect);
    EXPECT_NEAR(p.x, c.picture.x, 1e-3);
    EXPECT_NEAR(p.y, c.picture.y, 1e-3);
    EXPECT_NEAR(p.width, c.picture.width, 1e-3);
    EXPECT_NEAR(p.height, c.picture.height, 1e-3);
  }
  const Rect picture{0, 218.75f, 1000, 562.5f};
  EXPECT_EQ(Tiles::tile_rect(picture, {0, 0, 0.5f, 0.5f}), (Rect{0, 218.75f, 501, 282.25f}));
  EXPECT_EQ(Tiles::tile_rect(picture, {0.5f, 0.5f, 0.5f, 0.5f}), (Rect{500, 500, 501, 282.25f}));
}

}  // namespace
}  // namespace zelvan::studio::testing
