// The preview picture: its size, the checkerboard and which values it shows.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "ops/preview.hpp"
#include "playout/update.hpp"
#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class PreviewTest : public TitlesTest {};

std::array<std::uint8_t, 4> pixel(const ui::ImageHandle& image, std::uint32_t x, std::uint32_t y) {
  const auto& p = image.picture();
  const std::uint8_t* px = p.pixels + (std::size_t(y) * p.width + x) * 4;
  return {px[0], px[1], px[2], px[3]};
}

std::vector<std::uint8_t> bytes(const ui::ImageHandle& image) {
  const auto& p = image.picture();
  return {p.pixels, p.pixels + std::size_t(p.width) * p.height * 4};
}

TEST_F(PreviewTest, SizeFollowsZoomAndTheBareCheckerboardStartsLight) {
  constexpr std::array<std::uint8_t, 4> light{0x38, 0x3C, 0x46, 255}, dark{0x2C, 0x30, 0x38, 255};
  struct Case {
    float zoom;
    std::uint32_t width, height;
  };
  for (const Case& c :
       {Case{1.2f, 960, 540}, Case{1.25f, 1920, 1080}, Case{0.25f, 960, 540}, Case{8, 1920, 1080}}) {
    SCOPED_TRACE(c.zoom);
    App app = make_app();
    app.tmpl = with_layers({});
    update(app, Message::ViewChanged{0, 0, c.zoom});
    ASSERT_TRUE(app.preview);
    EXPECT_EQ(app.preview->picture().width, c.width);
    EXPECT_EQ(app.preview->picture().height, c.height);
    const std::uint32_t w = c.width, h = c.height;
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::array<std::uint8_t, 4>>> probes = {
        {0, 0, light},
        {15, 15, light},
        {16, 0, dark},
        {0, 16, dark},
        {16, 16, light},
        {47, 31, dark},
        {w - 1, h - 1, (w / 16 + h / 16) % 2 ? light : dark},
        {32, 0, light},
        {31, 17, light},
    };
    for (const auto& [x, y, expected] : probes)
      EXPECT_EQ(pixel(*app.preview, x, y), expected) << x << "," << y;
  }
}

TEST_F(PreviewTest, APictureAtRestIsDrawnAgainOnlyWhenWhatItShowsChanged) {
  App app = make_app();
  auto redrawn = [&, id = app.preview->id()](Message message) mutable {
    update(app, std::move(message));
    const bool is_new = app.preview->id() != id;
    id = app.preview->id();
    return is_new;
  };
  EXPECT_FALSE(redrawn(Message::Tick{}));
  EXPECT_FALSE(redrawn(Message::ToggleGrid{}));
  clock->advance(5s);
  EXPECT_FALSE(redrawn(Message::Tick{})) << "nothing moves";

  EXPECT_TRUE(redrawn(Message::ViewChanged{0, 0, 1.5f}));
  app.values.begin()->second += " changed";
  EXPECT_TRUE(redrawn(Message::Tick{}));
  app.tmpl.layers.front().bounds.x += 10;
  EXPECT_TRUE(redrawn(Message::Tick{}));

  // Taken on air the entry moves until it has played; then one last picture at rest.
  EXPECT_TRUE(redrawn(Message::TakeToggle{}));
  clock->advance(100ms);
  EXPECT_TRUE(redrawn(Message::Tick{}));
  clock->advance(10s);
  EXPECT_TRUE(redrawn(Message::Tick{}));
  clock->advance(1s);
  EXPECT_FALSE(redrawn(Message::Tick{}));
}

TEST_F(PreviewTest, ARunningClockIsDrawnAgainEveryTick) {
  App app = make_app();
  app.tmpl = with_layers({clock_face("c")});
  playout::sync_values(app);
  update(app, Message::Tick{});
  for (int i = 0; i < 3; ++i) {
    const auto id = app.preview->id();
    clock->advance(1s);
    update(app, Message::Tick{});
    EXPECT_NE(app.preview->id(), id);
  }
}

TEST_F(PreviewTest, LayerTabShowsOwnTextsWithRunningClocksUnlessTakenIn) {
  media::ClockState running;
  running.running_since = clock->wall_ms - 75'000;
  const auto tmpl = with_layers({text("name", "A"), clock_face("c")});
  auto picture = [&](PanelTab tab, const std::string& name_value, const std::string& clock_value,
                     bool on_air) {
    App app = make_app();
    app.tmpl = tmpl;
    playout::sync_values(app);
    app.values["name"] = name_value;
    app.values["c"] = clock_value;
    app.tab = tab;
    if (on_air) update(app, Message::TakeToggle{});
    preview::render(app);
    return bytes(*app.preview);
  };
  const std::string run = running.to_value(), stopped = media::ClockState{}.to_value();
  const auto designing = picture(PanelTab::Layer, "B", run, false);
  EXPECT_EQ(designing, picture(PanelTab::Playout, "A", run, false))
      << "own text A, the clock keeps its state";
  EXPECT_NE(designing, picture(PanelTab::Playout, "B", run, false));
  EXPECT_NE(designing, picture(PanelTab::Layer, "B", stopped, false));
  EXPECT_EQ(picture(PanelTab::Data, "B", run, false), picture(PanelTab::Playout, "B", run, false));
  EXPECT_EQ(picture(PanelTab::Layer, "B", run, true), picture(PanelTab::Playout, "B", run, true))
      << "taken in: values";
}

}  // namespace
}  // namespace zelvan::titles::testing
