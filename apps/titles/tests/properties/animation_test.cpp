// The entry and exit animation blocks.
#include <gtest/gtest.h>

#include "panel.hpp"
#include "properties/view.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::inspect::find_text;

// The order is that of `media::AnimKind`: the tests turn a position in this list into the enum
// value and back, so position 10 must be Scale. A kind added to the enum needs its name at the
// same position here.
const std::vector<std::string> kind_names = {
    "Cut (no animation)", "Fade",         "Slide (left)", "Slide (right)", "Slide (top)", "Slide (bottom)",
    "Wipe (left)",        "Wipe (right)", "Wipe (top)",   "Wipe (bottom)", "Scale"};

TEST_F(PropertiesTest, TheLayerShowsBothAnimationsWhoseEditsCarryTheirSide) {
  // The two sides differ in kind, duration and delay, so a control that reads or edits the wrong
  // side is noticed.
  App app = selecting(
      text("Name", "Hello", anim(media::AnimKind::Fade, 0.4f), anim(media::AnimKind::None, 0, 1.25f)));
  const pieces::El panel = properties::view(app);
  const auto* heading = find_text(panel.node(), "Animation");
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->size, 13);
  const auto* in = pick_list_by_id(panel.node(), "anim-in");
  const auto* out = pick_list_by_id(panel.node(), "anim-out");
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->labels, kind_names);
  EXPECT_EQ(out->labels, kind_names);
  EXPECT_EQ(in->selected, "Fade");
  EXPECT_EQ(out->selected, "Cut (no animation)");
  EXPECT_EQ(in->text_size, 12);
  // A pick list hands over the chosen position, and the block turns it into a kind for its own
  // side.
  EXPECT_EQ(sent(in->on_select(10)), "AnimKind in 10");
  EXPECT_EQ(sent(out->on_select(1)), "AnimKind out 1");
  EXPECT_TRUE(find_text(panel.node(), "In (when shown)"));
  EXPECT_TRUE(find_text(panel.node(), "Out (when taken off)"));
  EXPECT_EQ(slider_caption(panel.node(), "Duration (s)"), "Duration (s): 0.40") << "only the entry has one";
  // The section is recognised by its shape: a column of four children whose second child is the
  // very heading node found above, compared by address. Changing the number of children makes this
  // search fail before any of the checks below.
  const Node* section = find_node(panel.node(), [heading](const Node& n) {
    return n.kind == Kind::Column && n.children.size() == 4 && n.children[1].get() == heading;
  });
  ASSERT_TRUE(section);
  EXPECT_EQ(static_cast<const ui::detail::FlexNode*>(section)->spacing, 6);
  EXPECT_EQ(section->children[0]->height, ui::Length(4));
  const auto delays = all_of<ui::detail::SliderNode>(*section, Kind::Slider);
  // A cut has no duration slider, so the exit adds one slider where the entry adds two.
  ASSERT_EQ(delays.size(), 3u) << "the entry's duration and delay, the exit's delay";
  EXPECT_EQ(sent(delays[0]->on_change(0.5f)), "AnimDuration in 0.5");
  EXPECT_EQ(sent(delays[1]->on_change(0.5f)), "AnimDelay in 0.5");
  EXPECT_EQ(sent(delays[2]->on_change(0.5f)), "AnimDelay out 0.5")
      << "the same position, the other animation";
}

TEST_F(PropertiesTest, AnimationBlocksShowTheDurationForEveryKindButACut) {
  std::vector<Choice<media::AnimKind>> kinds;
  // Each name is paired with the enum value of its own position, the same pairing the lookup of
  // `selected` relies on below.
  for (std::size_t i = 0; i < kind_names.size(); ++i) kinds.push_back({media::AnimKind(i), kind_names[i]});
  struct Case {
    media::Anim anim;
    bool out;
    std::vector<std::string> texts;
  };
  // The lists hold all the texts of a block in order, so the first case also proves that a cut has
  // no duration line. The Scale case has a duration of 0, below the slider's lowest value, and the
  // caption still prints the stored 0.00.
  const std::vector<Case> cases = {
      {anim(media::AnimKind::None, 0.5f, 0), false, {"In (when shown)", "Delay (s): 0.00"}},
      {anim(media::AnimKind::Scale, 0, 5),
       true,
       {"Out (when taken off)", "Duration (s): 0.00", "Delay (s): 5.00"}},
      {anim(media::AnimKind::WipeTop, 0.4f, 0.1f),
       false,
       {"In (when shown)", "Duration (s): 0.40", "Delay (s): 0.10"}},
  };
  for (const Case& c : cases) {
    const pieces::El block = properties::animation_controls(kinds, c.out, c.anim);
    EXPECT_EQ(ui::inspect::texts(block.node()), c.texts);
    const auto* list = first_of<ui::detail::PickListNode>(block.node(), Kind::PickList);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->selected, kind_names[std::size_t(c.anim.kind)]);
    const auto sliders = all_of<ui::detail::SliderNode>(block.node(), Kind::Slider);
    // A cut is finished here, since its block lacks the second slider that the checks below
    // expect.
    if (c.anim.kind == media::AnimKind::None) continue;
    ASSERT_EQ(sliders.size(), 2u);
    EXPECT_EQ(sliders[0]->min, 0.05f);
    EXPECT_EQ(sliders[0]->max, 3);
    EXPECT_EQ(sliders[0]->step, 0.05f);
    // A stored duration of 0 puts the thumb at 0.05 while the caption reads 0.00; 0.4 is inside
    // the range and passes unchanged.
    EXPECT_EQ(sliders[0]->value, std::max(c.anim.duration, 0.05f)) << "the thumb stays in the range";
    EXPECT_EQ(sliders[1]->min, 0);
    EXPECT_EQ(sliders[1]->max, 5);
    EXPECT_EQ(sliders[1]->step, 0.05f);
  }
}

}  // namespace
}  // namespace zelvan::titles::testing
