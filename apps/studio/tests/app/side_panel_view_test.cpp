// The Scopes and Alerts tabs of the side panel, and the main window holding the panel.
#include <gtest/gtest.h>

#include "app/alerts/view.hpp"
#include "app/audio/view.hpp"
#include "app/main_window/view.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using ui::detail::Kind;

ui::ImageHandle picture(std::uint32_t w, std::uint32_t h) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t{w} * h * 4, 9);
  return ui::ImageHandle(ui::Picture{w, h, pixels->data(), pixels});
}

TEST(AlertAge, WholeSecondsWithUnboundedHours) {
  const TimePoint now{1000h};
  struct Case {
    std::chrono::nanoseconds ago;
    const char* text;
  };
  for (const Case& c : {Case{3725s, "01:02:05"}, Case{100h, "100:00:00"}, Case{0s, "00:00:00"},
                        Case{59s + 999ms, "00:00:59"}, Case{-5s, "00:00:00"}, Case{25h + 1s, "25:00:01"}})
    EXPECT_EQ(alerts::age_text(now - c.ago, now), c.text) << c.ago.count();
}

TEST(SidePanelTabs, ScopesShowAnEllipsisUntilThePicturesExist) {
  Studio studio;
  studio.side_panel = SidePanel::Scopes;
  El tree = audio::side_panel(studio);
  EXPECT_NE(ui::inspect::find_text(tree.node(), "…"), nullptr);
  EXPECT_TRUE(of_kind(tree.node(), Kind::Image).empty());

  studio.waveform = picture(360, 200);
  studio.vectorscope = picture(200, 200);
  tree = audio::side_panel(studio);
  const auto& wave = static_cast<const ui::detail::ImageNode&>(*ui::inspect::find_id(tree.node(), "waveform"));
  EXPECT_EQ(wave.handle, *studio.waveform);
  EXPECT_EQ(wave.fit, ui::ContentFit::FillWidth);
  EXPECT_EQ(wave.width, ui::Fill);
  const auto& vector = *ui::inspect::find_id(tree.node(), "vectorscope");
  EXPECT_EQ(vector.width, ui::Length(200));
  EXPECT_EQ(vector.height, ui::Length(200));
  EXPECT_NE(ui::inspect::find_text(tree.node(), "Waveform"), nullptr);
  EXPECT_NE(ui::inspect::find_text(tree.node(), "Vectorscope"), nullptr);
}

TEST(SidePanelTabs, AlertsShowTheAllClearOrOneBlockPerAlertWithItsAge) {
  Studio studio;
  studio.side_panel = SidePanel::Alerts;
  studio.last_tick = TimePoint{500h};
  El tree = audio::side_panel(studio);
  const auto* clear = ui::inspect::find_text(tree.node(), "✓ Everything looks fine");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->color, pieces::green);
  EXPECT_EQ(clear->size, 13);

  studio.alerts = {{"clip", "The sound is clipping.", studio.last_tick - 3725s},
                   {"input", "Input broke", studio.last_tick - 100h}};
  tree = audio::side_panel(studio);
  const auto texts = ui::inspect::texts(tree.node());
  const std::vector<std::string> tail(texts.end() - 6, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"⚠", "The sound is clipping.", "01:02:05", "⚠", "Input broke",
                                            "100:00:00"}));
}

TEST(SidePanelTabs, RightToLeftAlertRowsRunAgeTextGlyph) {
  const InLanguage hebrew("he");
  Studio studio;
  studio.side_panel = SidePanel::Alerts;
  studio.alerts = {{"clip", "x", studio.last_tick + 5s}};  // raised after the last tick: age 0
  const El tree = audio::side_panel(studio);
  const auto texts = ui::inspect::texts(tree.node());
  EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
            (std::vector<std::string>{"00:00:00", "x", "⚠"}));
}

TEST(SidePanelTabs, MainWindowHoldsThePanelBesideTheInputs) {
  Studio studio;
  const El tree = main_window::view_app(studio);
  const Node& middle = *ui::inspect::find_id(tree.node(), "middle");
  EXPECT_EQ(middle.children.back()->id, "side-panel");
  EXPECT_NE(ui::inspect::find_id(*middle.children.back(), "side-tabs"), nullptr);
}

}  // namespace
}  // namespace zelvan::studio::testing
