/*
 * Builds the transition panel from a bare Studio value, without start() or an engine, and examines
 * the tree of elements it returns. The cases set fields of the settings or of engine_state, build
 * the panel, then find buttons by label and sliders by their place in the tree, and check looks,
 * limits and the messages they would send. A tree keeps the state it was built from, so after
 * changing a field panel() has to be called again.
 */
#include "app/switcher/view.hpp"

#include <gtest/gtest.h>

#include "app/view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;
using ui::detail::SliderNode;

class TransitionPanel : public ::testing::Test {
 protected:
  // A bare Studio has not been through the normalising done at the start, so the eight empty slots
  // are made here and cases can set one by index.
  TransitionPanel() { studio.settings.stingers.resize(8); }
  El panel() const { return switcher::transition_panel(studio); }
  // Kept in tree order: the duration slider is at 0 and the T-bar at 1. The cast relies on of_kind
  // having picked out slider nodes only. The pointers lead into the tree, which must outlive them.
  static std::vector<const SliderNode*> sliders(const El& tree) {
    std::vector<const SliderNode*> out;
    for (const Node* n : of_kind(tree.node(), Kind::Slider)) out.push_back(static_cast<const SliderNode*>(n));
    return out;
  }

  Studio studio;
};

TEST_F(TransitionPanel, OffersEveryKindButCutAndLightsTheChosenOne) {
  studio.settings.transition = TransitionKind::Wipe;
  const El tree = panel();
  EXPECT_EQ(tree.node().width, ui::Length(150));
  for (const auto* label : {"Fade", "Wipe", "Slide", "Zoom", "Barn door"}) {
    ASSERT_NE(button_showing(tree.node(), label), nullptr) << label;
    // Compared with a condition, so this checks both that Wipe is lit and that the other four are
    // not.
    EXPECT_EQ(look(*button_showing(tree.node(), label)).background == pieces::blue, std::string(label) == "Wipe");
  }
  EXPECT_EQ(pressed(tree, "Zoom"), "SetTransition(Zoom)");
  EXPECT_EQ(pressed(tree, "Cut"), "Cut");

  // Cut can be the stored kind although no button offers it as a choice, and then none of the five
  // is lit. The Cut button itself cuts at once and does not choose a kind.
  studio.settings.transition = TransitionKind::Cut;
  const El cut = panel();
  for (const auto* label : {"Fade", "Wipe", "Slide", "Zoom", "Barn door"})
    EXPECT_NE(look(*button_showing(cut.node(), label)).background, pieces::blue) << label;
}

TEST_F(TransitionPanel, TheDurationSliderIsClampedButTheTextShowsTheStoredValue) {
  struct Case {
    std::uint32_t ms;
    float slider;
  };
  // A stored 50 ms puts the slider at its minimum of 100 and 5000 at its maximum of 3000, while
  // the label still tells the true value.
  for (const auto c : {Case{50, 100}, Case{800, 800}, Case{5000, 3000}}) {
    studio.settings.transition_ms = c.ms;
    const El tree = panel();
    EXPECT_NE(ui::inspect::find_text(tree.node(), "Duration: " + std::to_string(c.ms) + " ms"), nullptr) << c.ms;
    const auto* duration = sliders(tree).at(0);
    EXPECT_FALSE(duration->vertical);
    EXPECT_EQ(duration->value, c.slider);
    EXPECT_EQ(duration->min, 100);
    EXPECT_EQ(duration->max, 3000);
    EXPECT_EQ(duration->step, 50);
    EXPECT_EQ(duration->height, ui::Length(16));
    // The fraction is dropped, not rounded, and a negative position becomes 0 before it is turned
    // into an unsigned number. The limits and the step belong to the slider and are not applied
    // again here.
    EXPECT_EQ(debug_of(duration->on_change(1250.9f)), "SetTransitionMs(1250)");
    EXPECT_EQ(debug_of(duration->on_change(-3.0f)), "SetTransitionMs(0)");
  }
}

TEST_F(TransitionPanel, EightStingerButtonsAlwaysAndEmptySlotsDisabledWithTheirTip) {
  // Three slots are stored, only the middle one filled. Slots past the end of the list must be
  // treated as empty and not read.
  studio.settings.stingers.assign(3, std::nullopt);  // fewer slots stored
  studio.settings.stingers[1] = StingerConfig{"/clips/wipe.webm", 0.5f};
  const El tree = panel();
  for (int i = 1; i <= 8; ++i) {
    const auto* button = button_showing(tree.node(), "S" + std::to_string(i));
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(static_cast<bool>(button->on_press), i == 2) << i;
  }
  // Labels count from one and messages from zero, so S2 sends index 1.
  EXPECT_EQ(pressed(tree, "S2"), "Stinger(1)");
  const auto shown = tips(tree.node());
  // One tip for each of the eight buttons: seven empty and one that can play.
  EXPECT_EQ(std::ranges::count(shown, i18n::t("studio.stinger.empty")), 7);
  EXPECT_EQ(std::ranges::count(shown, i18n::t("studio.stinger.play")), 1);
}

TEST_F(TransitionPanel, APlayingStingerLightsItsButtonAndAuto) {
  studio.settings.stingers[2] = StingerConfig{"/clips/s3.webm", 0.5f};
  // Index 2 is the button S3. Auto is lit as well, since a stinger counts as a transition under
  // way.
  studio.engine_state.stinger.emplace().slot = 2;
  const El tree = panel();
  EXPECT_EQ(look(*button_showing(tree.node(), "S3")).background, pieces::red);
  EXPECT_NE(look(*button_showing(tree.node(), "S2")).background, pieces::red);
  EXPECT_EQ(look(*button_showing(tree.node(), "Auto")).background, pieces::red);

  studio.engine_state.stinger.reset();
  // The panel is a temporary here, and the button found in it is valid only until the end of this
  // statement.
  EXPECT_NE(look(*button_showing(panel().node(), "Auto")).background, pieces::red);
  studio.engine_state.transition.emplace().progress = 0.3f;
  EXPECT_EQ(look(*button_showing(panel().node(), "Auto")).background, pieces::red);
  studio.engine_state.ftb = true;
  EXPECT_EQ(look(*button_showing(panel().node(), "Fade to black")).background, pieces::red);
}

TEST_F(TransitionPanel, TheTBarShowsTheTransitionElseTheEnginesBarElseItsOwn) {
  // The three sources are added from the weakest to the strongest, with different values, so each
  // step shows which one wins: 0.25 from the studio, 0.6 from the engine, 0.9 from the running
  // transition.
  studio.tbar = 0.25f;
  EXPECT_EQ(switcher::tbar_position(studio), 0.25f);
  studio.engine_state.tbar = 0.6f;
  EXPECT_EQ(switcher::tbar_position(studio), 0.6f);
  studio.engine_state.transition.emplace().progress = 0.9f;
  EXPECT_EQ(switcher::tbar_position(studio), 0.9f);
  // Emptying the engine's state makes the studio's own value count again, and 1.7 is then clamped
  // to 1.
  studio.engine_state = {};
  studio.tbar = 1.7f;
  EXPECT_EQ(switcher::tbar_position(studio), 1.0f);

  const El tree = panel();
  const auto* bar = sliders(tree).at(1);
  EXPECT_TRUE(bar->vertical);
  EXPECT_EQ(bar->value, 1.0f);
  EXPECT_EQ(bar->step, 0.005f);
  EXPECT_EQ(bar->width, ui::Length(16));
  EXPECT_EQ(bar->height, ui::Fill);
  EXPECT_EQ(debug_of(bar->on_change(0.5f)), debug_text(Message::TBar{0.5f}));
  EXPECT_EQ(debug_of(bar->on_release), "TBarReleased");
}

TEST_F(TransitionPanel, StingersKeepTheirOrderRightToLeftWhileTheKindsFlowFromTheRight) {
  // Must be made before the panel, whose texts and direction are settled while it is being built.
  const InLanguage hebrew("he");
  const El tree = panel();
  const auto wraps = of_kind(tree.node(), Kind::Wrap);
  ASSERT_EQ(wraps.size(), 2u);
  const auto& kinds = static_cast<const ui::detail::WrapNode&>(*wraps[0]);
  EXPECT_TRUE(kinds.right_to_left);
  // Fade is still first in the tree. Only the flow is turned round, so the order of the children
  // must not be reversed as well.
  EXPECT_EQ(ui::inspect::texts(kinds).front(), i18n::t("studio.transition.fade"));
  EXPECT_EQ(kinds.width, ui::Fill) << "mirrored across the whole panel";
  const auto& stingers = static_cast<const ui::detail::WrapNode&>(*wraps[1]);
  // The numbered slots keep running from S1 to S8 from left to right, even in a right-to-left
  // language.
  EXPECT_FALSE(stingers.right_to_left);
  const auto texts = ui::inspect::texts(stingers);
  EXPECT_EQ(texts.front(), "S1");
  EXPECT_EQ(texts.back(), "S8");
}

}  // namespace
}  // namespace zelvan::studio::testing
