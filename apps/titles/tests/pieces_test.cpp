// The building blocks of the panels.
#include <gtest/gtest.h>

#include <clocale>

#include "pieces.hpp"
#include "view/tree.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::detail::Kind;

TEST(ViewHelpers, SliderValueTextIsWholeFromStepOneElseTwoDecimalsInAnyLocale) {
  struct Case {
    float value, step;
    const char* text;
  };
  const std::vector<Case> cases = {{0.4f, 0.05f, "0.40"},    {3, 1, "3"},    {2.5f, 0.5f, "2.50"},
                                   {300, 1, "300"},          {2.5f, 1, "3"}, {-2.5f, 2, "-3"},
                                   {12.345f, 0.01f, "12.35"}};
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = before ? before : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale where installed
  for (const Case& c : cases)
    EXPECT_EQ(pieces::slider_value_text(c.value, c.step), c.text) << c.value << " / " << c.step;
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ViewHelpers, EditSliderShowsTheValueAndSendsTheEdit) {
  const pieces::El slider = pieces::edit_slider(
      "Size", 12, 220, [](float v) { return Edit{Edit::Size{v}}; }, 300, 1);
  EXPECT_TRUE(ui::inspect::find_text(slider.node(), "Size: 300"));
  const auto* s = first_of<ui::detail::SliderNode>(slider.node(), Kind::Slider);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->value, 220) << "the thumb rests at the end of the range";
  EXPECT_EQ(s->height, ui::Length(16));
  EXPECT_EQ(s->step, 1);
  EXPECT_FALSE(s->on_release);
  const Message sent = ui::detail::take<Message>(s->on_change(42));
  EXPECT_EQ(sent.get<Message::EditLayer>().edit.get<Edit::Size>().value, 42);
  const auto* caption = ui::inspect::find_text(slider.node(), "Size: 300");
  EXPECT_EQ(caption->size, 11);
  EXPECT_EQ(caption->color, pieces::caption_grey);
}

TEST(ViewHelpers, ButtonsTabsAndTips) {
  const pieces::El small = pieces::small_button("Fit", Message::ZoomFit{});
  EXPECT_EQ(static_cast<const ui::detail::ButtonNode&>(small.node()).padding, ui::Padding(3, 8));
  EXPECT_TRUE(ui::inspect::press(small, "Fit"));

  const pieces::El off = pieces::toggle_button("Grid", false, Message::ToggleGrid{});
  EXPECT_TRUE(ui::inspect::press(off, "Grid")) << "off still sends";

  const pieces::El tab = pieces::tab("Layers", false, Message::ShowLibrary{false});
  EXPECT_EQ(tab.node().width, ui::Fill);
  EXPECT_EQ(static_cast<const ui::detail::ButtonNode&>(tab.node()).padding, ui::Padding(5, 4));

  const pieces::El tipped = pieces::with_tip(pieces::small_button("⇤", Message::Align{0}), "Align to left edge");
  const auto& tip = static_cast<const ui::detail::TooltipNode&>(tipped.node());
  EXPECT_EQ(tip.tip, "Align to left edge");
  EXPECT_EQ(tip.text_size, 11);
  EXPECT_EQ(tip.gap, 0);
  EXPECT_EQ(tip.padding, ui::Padding(6));
  EXPECT_EQ(tip.position, ui::TooltipPosition::Bottom);
}

}  // namespace
}  // namespace zelvan::titles::testing
