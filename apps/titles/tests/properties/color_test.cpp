// The colour block: swatches, hex field, opacity text and slider.
#include <gtest/gtest.h>

#include "panel.hpp"
#include "properties/view.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::inspect::find_text;

media::Layer text_in(media::Rgba color) {
  return changed<media::kind::Text>(text("Name", "Hello"), [&](auto& t) { t.color = color; });
}

// The ten swatch buttons of a block, in order.
std::vector<const ui::detail::ButtonNode*> swatches(const Node& block) {
  // A swatch carries its hex colour as its id, so the leading "#" separates the swatches from
  // other buttons in the block.
  std::vector<const ui::detail::ButtonNode*> out;
  for (const auto* b : all_of<ui::detail::ButtonNode>(block, Kind::Button))
    if (b->id.starts_with("#")) out.push_back(b);
  return out;
}

TEST_F(PropertiesTest, ABlockForAColourTheLayerLacksShowsNothing) {
  struct Case {
    const char* name;
    media::Layer layer;
    ColorTarget target;
  };
  // A target can be missing for two reasons. Some kinds never have it, such as the outline of a
  // rectangle or the border of a text; a rectangle's gradient colour is missing only while no
  // gradient is set.
  const std::vector<Case> cases = {
      {"image", image_layer("/logo.png"), ColorTarget::Main},
      {"rect outline", rect_layer(), ColorTarget::Outline},
      {"rect shadow", rect_layer(), ColorTarget::Shadow},
      {"rect without gradient", rect_layer(), ColorTarget::Gradient},
      {"text border", text("Name", "Hello"), ColorTarget::Border},
      {"text gradient", text("Name", "Hello"), ColorTarget::Gradient},
  };
  for (const Case& c : cases) {
    App app = selecting(c.layer);
    const pieces::El block = properties::color_controls(app, c.layer, c.target, "Caption");
    // The function still returns an element, so the panel can place the result without asking
    // whether the colour exists. The zero size keeps it from taking up room.
    EXPECT_EQ(block.node().kind, Kind::Space) << c.name;
    EXPECT_EQ(block.node().width, ui::Length(0)) << c.name;
    EXPECT_EQ(block.node().height, ui::Length(0)) << c.name;
  }
}

TEST_F(PropertiesTest, SwatchesFollowThePaletteMarkTheCurrentColourAndKeepItsAlpha) {
  // The order counts: the cases and the presses below use positions in this list. Position 3 is
  // #2f7cf6, which is 47,124,246, and position 4 is #d21e28, which is 210,30,40.
  const std::vector<std::string> palette = {"#ffffff", "#141419", "#101420", "#2f7cf6", "#d21e28",
                                            "#22b45a", "#f0a020", "#9646e6", "#00aac8", "#787882"};
  struct Case {
    media::Rgba current;
    int outlined;  // index of the swatch in white, -1 for none
  };
  // Alpha plays no part in finding the current colour: white at 128 still marks position 0, and
  // the blue at alpha 0 still marks position 3. The last colour is off by one in its blue part, so
  // no swatch is marked.
  const Case cases[] = {{{255, 255, 255, 128}, 0}, {{47, 124, 246, 0}, 3}, {{47, 124, 247, 255}, -1}};
  for (const Case& c : cases) {
    App app = selecting(text_in(c.current));
    const pieces::El block = properties::color_controls(app, app.tmpl.layers[0], ColorTarget::Main, "Colour");
    const auto buttons = swatches(block.node());
    ASSERT_EQ(buttons.size(), palette.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(palette[i]);
      const ui::detail::ButtonNode& b = *buttons[i];
      EXPECT_EQ(b.id, palette[i]);
      EXPECT_EQ(b.padding, ui::Padding(5, 10));
      ASSERT_EQ(b.children.size(), 1u);
      EXPECT_EQ(b.children[0]->kind, Kind::Space);
      EXPECT_EQ(b.children[0]->width, ui::Length(18));
      EXPECT_EQ(b.children[0]->height, ui::Length(18));
      const ui::ButtonStyle look = b.style(ui::zelvan_theme(), ui::ButtonStatus::Active);
      // The background is the colour on offer, so it must not shift under the pointer or while
      // pressed.
      EXPECT_EQ(b.style(ui::zelvan_theme(), ui::ButtonStatus::Hovered), look);
      EXPECT_EQ(b.style(ui::zelvan_theme(), ui::ButtonStatus::Pressed), look);
      // The "#" is dropped and the rest read as base 16, which ties the painted colour to the id.
      EXPECT_EQ(look.background, ui::Color::hex(std::stoul(palette[i].substr(1), nullptr, 16)));
      EXPECT_EQ(look.border.radius, 9);
      const bool outlined = int(i) == c.outlined;
      // The current colour gets a white border 3 wide, the others a grey one 1 wide. The radius is
      // 9 in both, so marking a swatch does not change its shape.
      EXPECT_EQ(look.border,
                (outlined ? ui::Border{ui::white, 3, 9} : ui::Border{pieces::caption_grey, 1, 9}));
    }
    // A swatch replaces red, green and blue only. With a current alpha of 128, pressing position 3
    // sends 47,124,246,128.
    const auto alpha = std::to_string(c.current[3]);
    EXPECT_EQ(sent(buttons[3]->on_press), "Color 47,124,246," + alpha + " Main") << "the alpha stays";
    EXPECT_EQ(sent(buttons[4]->on_press), "Color 210,30,40," + alpha + " Main");
  }
}

TEST_F(PropertiesTest, TheOpacityReadsInPercentAndTheSliderSetsTheAlpha) {
  struct Case {
    std::uint8_t alpha;
    const char* percent;
    float slider_at;
  };
  // The percentage is rounded to the nearest whole number: 128 / 255 is 50.2 and reads 50%, 1 /
  // 255 is 0.39 and reads 0%, 2 / 255 is 0.78 and reads 1%. The slider keeps the unrounded
  // fraction, so an alpha of 1 reads 0% but does not sit at 0.
  const Case cases[] = {{255, "Opacity 100%", 1},
                        {128, "Opacity 50%", 128 / 255.0f},
                        {0, "Opacity 0%", 0},
                        {1, "Opacity 0%", 1 / 255.0f},
                        {2, "Opacity 1%", 2 / 255.0f}};
  for (const Case& c : cases) {
    App app = selecting(text_in({47, 124, 246, c.alpha}));
    const pieces::El block = properties::color_controls(app, app.tmpl.layers[0], ColorTarget::Main, "Colour");
    EXPECT_TRUE(find_text(block.node(), c.percent)) << int(c.alpha);
    const auto* slider = first_of<ui::detail::SliderNode>(block.node(), Kind::Slider);
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(slider->value, c.slider_at);
    EXPECT_EQ(slider->min, 0);
    EXPECT_EQ(slider->max, 1);
    EXPECT_EQ(slider->step, 0.01f);
    EXPECT_EQ(slider->height, ui::Length(16));
  }
  App app = selecting(text_in({47, 124, 246, 255}));
  const pieces::El block = properties::color_controls(app, app.tmpl.layers[0], ColorTarget::Main, "Colour");
  const auto* slider = first_of<ui::detail::SliderNode>(block.node(), Kind::Slider);
  // The position is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, 0.01 gives 2.55 and
  // so 3. A position beyond 1 is held at 255, because 1.5 would give a number that does not fit in
  // 8 bits.
  const std::pair<float, const char*> moves[] = {{0.5f, "Color 47,124,246,128 Main"},
                                                 {1, "Color 47,124,246,255 Main"},
                                                 {0, "Color 47,124,246,0 Main"},
                                                 {0.01f, "Color 47,124,246,3 Main"},
                                                 {1.5f, "Color 47,124,246,255 Main"}};
  for (const auto& [to, sends] : moves) EXPECT_EQ(sent(slider->on_change(to)), sends) << to;
}

TEST_F(PropertiesTest, TheHexFieldShowsTheStoredTextAndSendsEachEdit) {
  App app = selecting(rect_layer());
  // The typed text is stored per target and apart from the colour itself. The layer's colour is
  // 16,20,32, yet the field shows "#12", so a half-typed value is not overwritten when the panel
  // is built again.
  app.hex_texts[ColorTarget::Main] = "#12";
  const pieces::El main = properties::color_controls(app, app.tmpl.layers[0], ColorTarget::Main, "Colour");
  const auto* field = input_by_id(main.node(), "hex");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->value, "#12") << "exactly what was typed, valid or not";
  EXPECT_EQ(field->placeholder, "#ffffff");
  EXPECT_EQ(field->width, ui::Length(90));
  EXPECT_EQ(field->size, 12);
  // The field passes on the raw text together with its target. It does not check it, as the "zz"
  // sent for the border below shows.
  EXPECT_EQ(sent(field->on_input("#ff8000")), "ColorHex #ff8000 Main");
  const pieces::El border =
      properties::color_controls(app, app.tmpl.layers[0], ColorTarget::Border, "Border colour");
  EXPECT_EQ(input_by_id(border.node(), "hex")->value, "") << "no text stored for the border";
  EXPECT_EQ(sent(input_by_id(border.node(), "hex")->on_input("zz")), "ColorHex zz Border");
  EXPECT_EQ(ui::inspect::texts(border.node()).front(), "Border colour");
}

TEST_F(PropertiesTest, EachTargetEditsItsOwnColour) {
  // The three colours of this rectangle have different alphas: 220 from `rect_layer`, 200 for the
  // gradient and 100 for the border. A block that reads the wrong one shows the wrong percentage:
  // 220 / 255 is 86%, 200 / 255 is 78% and 100 / 255 is 39%.
  media::Layer rect = changed<media::kind::Rect>(rect_layer(), [](auto& r) {
    r.gradient = media::Gradient{{5, 6, 10, 200}, 90};
    r.border_color = {0, 170, 200, 100};
  });
  // A ticker keeps its outline and shadow colours in a nested text style, so these cases also
  // reach colours that are not direct members of the kind.
  media::Layer styled = changed<media::kind::Ticker>(ticker(), [](auto& t) {
    t.style.outline_color = {150, 70, 230, 255};
    t.style.shadow_color = {0, 0, 0, 170};
  });
  struct Case {
    media::Layer layer;
    ColorTarget target;
    const char* percent;
    const char* swatch_sends;  // the white swatch
  };
  const std::vector<Case> cases = {
      {rect, ColorTarget::Main, "Opacity 86%", "Color 255,255,255,220 Main"},
      {rect, ColorTarget::Gradient, "Opacity 78%", "Color 255,255,255,200 Gradient"},
      {rect, ColorTarget::Border, "Opacity 39%", "Color 255,255,255,100 Border"},
      {styled, ColorTarget::Outline, "Opacity 100%", "Color 255,255,255,255 Outline"},
      {styled, ColorTarget::Shadow, "Opacity 67%", "Color 255,255,255,170 Shadow"},
  };
  for (const Case& c : cases) {
    App app = selecting(c.layer);
    const pieces::El block = properties::color_controls(app, c.layer, c.target, "Caption");
    EXPECT_TRUE(find_text(block.node(), c.percent)) << c.swatch_sends;
    // Position 0 is the white swatch. The message joins its 255,255,255 with the alpha of the
    // target's own colour, so a single text checks both the target and the alpha.
    EXPECT_EQ(sent(swatches(block.node()).at(0)->on_press), c.swatch_sends);
  }
}

}  // namespace
}  // namespace zelvan::titles::testing
