// The text style block of Text, Ticker and Clock layers.
#include <gtest/gtest.h>

#include "panel.hpp"
#include "properties/view.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::inspect::find_text;

// Starts from the plain "Hello" layer and sets what the tests vary. The offsets {2, -3} and blur 6
// are set even when shadow is false, so a test can look for captions such as "Horizontal offset:
// 2" and prove that they are gone.
media::Layer styled_text(bool wrap, float outline, bool shadow) {
  return changed<media::kind::Text>(text("Name", "Hello"), [&](auto& t) {
    t.style.wrap = wrap;
    t.style.outline = outline;
    t.shadow = shadow;
    t.style.shadow_offset = {2, -3};
    t.style.shadow_blur = 6;
  });
}

TEST_F(PropertiesTest, TheFontListCarriesFamiliesWithTheDefaultAsAnEmptyName) {
  struct Case {
    std::vector<std::string> fonts;
    std::string font;
    std::vector<std::string> labels;
    // May name a family that is missing from labels: "Gone Font" stays selected although the list
    // does not offer it.
    std::string selected;
  };
  const std::vector<Case> cases = {
      {{}, "", {"Default (sans-serif)"}, "Default (sans-serif)"},
      {{}, "Noto Serif", {"Default (sans-serif)"}, "Noto Serif"},  // before the worker has answered
      {{"DejaVu Sans", "Noto Serif"},
       "Gone Font",
       {"Default (sans-serif)", "DejaVu Sans", "Noto Serif"},
       "Gone Font"},
      {{"DejaVu Sans"}, "DejaVu Sans", {"Default (sans-serif)", "DejaVu Sans"}, "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    App app =
        selecting(changed<media::kind::Text>(text("Name", "Hello"), [&](auto& t) { t.style.font = c.font; }));
    // Has to be set before the controls are built, because the list's labels come from it.
    app.fonts = c.fonts;
    const pieces::El block = properties::text_style_controls(app, app.tmpl.layers[0]);
    const auto* list = pick_list_by_id(block.node(), "font");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->labels, c.labels);
    EXPECT_EQ(list->selected, c.selected);
    EXPECT_EQ(list->text_size, 12);
    // Positions are one ahead of app.fonts, as the default takes 0. With {"DejaVu Sans", "Noto
    // Serif"}, position 1 sends "Font DejaVu Sans", which is fonts[0].
    EXPECT_EQ(sent(list->on_select(0)), "Font ") << "the default is stored as no family";
    // With no fonts the default is the only entry, and c.fonts[0] would read past the end.
    if (!c.fonts.empty()) {
      EXPECT_EQ(sent(list->on_select(1)), "Font " + c.fonts[0]);
    }
  }
  // A family named like the default entry is still that family.
  App app = selecting(text("Name", "Hello"));
  // Both entries now read the same, so the choice has to go by position: 1 must send the full
  // name, not the empty one.
  app.fonts = {"Default (sans-serif)"};
  const pieces::El block = properties::text_style_controls(app, app.tmpl.layers[0]);
  EXPECT_EQ(sent(pick_list_by_id(block.node(), "font")->on_select(1)), "Font Default (sans-serif)");
}

TEST_F(PropertiesTest, TextStyleSlidersCoverTheirRangesInTheirSteps) {
  // Each row gives the caption, lowest value, highest value, step, a value to slide to and the
  // edit expected for it. Letter spacing and both offsets slide to an end of their range.
  const SliderCase cases[] = {
      {"Size", 12, 220, 1, 90, "Size 90"},
      {"Line height", 0.7f, 2.5f, 0.05f, 1.5f, "LineHeight 1.5"},
      {"Letter spacing", -10, 60, 1, -10, "LetterSpacing -10"},
      {"Thickness", 0, 20, 0.5f, 2.5f, "Outline 2.5"},
      {"Horizontal offset", -30, 30, 1, -30, "ShadowX -30"},
      {"Vertical offset", -30, 30, 1, 30, "ShadowY 30"},
      {"Shadow softness", 0, 40, 1, 12, "ShadowBlur 12"},
  };
  // Wrap and shadow must be on here, since the line height slider and the shadow sliders are
  // absent without them.
  App app = selecting(styled_text(true, 2.5f, true));
  const pieces::El block = properties::text_style_controls(app, app.tmpl.layers[0]);
  for (const SliderCase& c : cases) expect_slider(block.node(), c);
  // Captions show the layer's own values, not the ones slid to above: the offset still reads -3
  // after "ShadowY 30" was sent. Thickness, which moves in halves, has two decimals.
  EXPECT_EQ(slider_caption(block.node(), "Thickness"), "Thickness: 2.50");
  EXPECT_EQ(slider_caption(block.node(), "Vertical offset"), "Vertical offset: -3");
  // The two offsets share one row in equal boxes 8 apart.
  const Node* offsets = find_node(block.node(), [](const Node& n) {
    return n.kind == Kind::Row && n.children.size() == 2 && shows_text(n, "Horizontal offset: 2");
  });
  ASSERT_TRUE(offsets);
  // The cast is unchecked. It relies on the Kind::Row test in the search and on the assertion that
  // a node was found.
  EXPECT_EQ(static_cast<const ui::detail::FlexNode*>(offsets)->spacing, 8);
  for (const auto& box : offsets->children) EXPECT_EQ(box->width, ui::Fill);
}

TEST_F(PropertiesTest, TextStyleBlocksShowWhatTheLayerUses) {
  struct Case {
    const char* name;
    media::Layer layer;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // An outline of 0 hides the outline colour but keeps the thickness slider, which can raise it
  // again. Likewise the Shadow checkbox stays when the controls under it go.
  const std::vector<Case> cases = {
      {"text, all on",
       styled_text(true, 2, true),
       {"Wrap onto several lines", "Line height: 1.25", "Outline colour", "Horizontal offset: 2",
        "Shadow colour"},
       {}},
      {"text without wrap", styled_text(false, 2, true), {"Wrap onto several lines"}, {"Line height: 1.25"}},
      {"outline 0", styled_text(true, 0, true), {"Thickness: 0.00"}, {"Outline colour"}},
      {"shadow off",
       styled_text(true, 0, false),
       {"Shadow"},
       {"Horizontal offset: 2", "Vertical offset: -3", "Shadow softness: 6", "Shadow colour"}},
      {"ticker", ticker(), {"Font", "Colour"}, {"Wrap onto several lines", "Line height: 1.25"}},
      {"clock", clock_face("Clock"), {"Font", "Colour"}, {"Wrap onto several lines", "Line height: 1.25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = selecting(c.layer);
    const pieces::El block = properties::text_style_controls(app, app.tmpl.layers[0]);
    // A caption may be plain text or belong to a checkbox, so either one counts as shown, and a
    // hidden caption must be neither.
    for (const char* t : c.shown)
      EXPECT_TRUE(find_text(block.node(), t) || checkbox_of(block.node(), t)) << t;
    for (const char* t : c.hidden)
      EXPECT_FALSE(find_text(block.node(), t) || checkbox_of(block.node(), t)) << t;
  }
}

TEST_F(PropertiesTest, TextStyleChecksAndTogglesSendTheirEdits) {
  App app = selecting(styled_text(true, 0, true));
  const pieces::El block = properties::text_style_controls(app, app.tmpl.layers[0]);
  struct Case {
    const char* caption;
    float text_size;
    bool checked;
    const char* sends;  // when flipped
  };
  const Case cases[] = {{"Bold", 12, true, "Bold off"},
                        {"Italic", 12, false, "Italic on"},
                        {"All capitals", 12, false, "Uppercase on"},
                        {"Wrap onto several lines", 12, true, "Wrap off"},
                        {"Shadow", 13, true, "Shadow off"}};
  for (const Case& c : cases) {
    const auto* box = checkbox_of(block.node(), c.caption);
    ASSERT_TRUE(box) << c.caption;
    EXPECT_EQ(box->text_size, c.text_size) << c.caption;
    EXPECT_EQ(box->mark_size, 0) << "the default box";
    EXPECT_EQ(box->checked, c.checked) << c.caption;
    // Flips away from the present state: Bold starts on, so toggling to false sends "Bold off".
    EXPECT_EQ(sent(box->on_toggle(!c.checked)), c.sends);
  }
  EXPECT_EQ(sent(ui::inspect::press_erased(block.node(), "Top")), "Valign 0");
  EXPECT_EQ(sent(ui::inspect::press_erased(block.node(), "Bottom")), "Valign 2");
  const auto* sub_heading = find_text(block.node(), "Outline");
  ASSERT_TRUE(sub_heading);
  // The same size as the Shadow checkbox, which also heads a group; the other checkboxes use 12.
  EXPECT_EQ(sub_heading->size, 13);
}

TEST_F(PropertiesTest, ShapesAndImagesHaveNoTextStyle) {
  for (const media::Layer& layer : {rect_layer(), image_layer("/logo.png")}) {
    App app = selecting(layer);
    // A layer without text style still gives a valid element, a Space of zero width and height, so
    // the caller gets something that takes up no room.
    const pieces::El block = properties::text_style_controls(app, layer);
    EXPECT_EQ(block.node().kind, Kind::Space);
    EXPECT_EQ(block.node().width, ui::Length(0));
    EXPECT_EQ(block.node().height, ui::Length(0));
  }
}

}  // namespace
}  // namespace zelvan::titles::testing
