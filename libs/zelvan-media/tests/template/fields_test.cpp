/*
 * Checks how a template turns its layers into field names, field kinds and default values, and
 * which defaults the layer builders and text styles start from. Small helpers build one layer
 * each, varying only the field and its value, and a table pairs lists of such layers with the
 * expected results. The table gives only kinds and defaults; the two name lists it also checks are
 * worked out from the kinds inside the loop. The remaining tests compare single members with fixed
 * values.
 */
#include <gtest/gtest.h>

#include "support.hpp"
#include "zelvan/media/fields.hpp"

using namespace zelvan;
using namespace zelvan::media;
using template_test::plain_layer;

namespace {

// The layer is always named "t", so a name in the results can only have come from the field.
Layer text(std::string field, std::string value) {
  return text_layer("t", std::move(field), std::move(value), {0, 0, 100, 50}, 40, false, opaque_black,
                    Align::Start);
}
Layer clock(std::string field) {
  return clock_layer("c", std::move(field), {0, 0, 100, 50}, 40, opaque_black, Align::Center, true,
                     ClockMode::CountUp, "MM:SS", 0);
}
Layer rect() { return plain_layer("r", {0, 0, 10, 10}, kind::Rect{}); }
Layer image(std::string field, std::string path) {
  kind::Image k;
  k.field = std::move(field);
  k.path = std::move(path);
  return plain_layer("i", {0, 0, 10, 10}, std::move(k));
}
Layer ticker(std::string field, std::string value) {
  kind::Ticker k;
  k.field = std::move(field);
  k.text = std::move(value);
  return plain_layer("k", {0, 0, 10, 10}, std::move(k));
}
// Works on its own copy of the layer; a hidden layer still has to appear in the lists.
Layer hidden(Layer layer) {
  layer.visible = false;
  return layer;
}

Template with(std::vector<Layer> layers) {
  Template t;
  t.layers = std::move(layers);
  return t;
}

using Kinds = std::vector<std::pair<std::string, FieldKind>>;

struct FieldCase {
  const char* what;
  std::vector<Layer> layers;
  Kinds kinds;
  FieldValues defaults;
};

}  // namespace

TEST(TemplateFields, ListsAndDefaultsFollowFirstUse) {
  // The kind is set by the first layer that uses a name, the default by the first one that brings
  // a value. In the last case A is first met as a clock, so it is second among the kinds, but its
  // value "a" comes only from the fifth layer. The byte FF cannot stand in UTF-8, so the default
  // shows EF BF BD, the encoding of U+FFFD, in its place.
  const std::vector<FieldCase> cases = {
      {"no layers", {}, {}, {}},
      {"only rectangles", {rect(), rect()}, {}, {}},
      {"empty field name", {text("", "x"), clock(""), image("", "/a.png")}, {}, {}},
      {"same name twice keeps the first text",
       {text("Name", "A"), text("Name", "B")},
       {{"Name", FieldKind::Text}},
       {{"Name", "A"}}},
      {"text then clock: a text field", {text("F", "T"), clock("F")}, {{"F", FieldKind::Text}}, {{"F", "T"}}},
      {"clock then text: a clock field with the text's default",
       {clock("F"), text("F", "T")},
       {{"F", FieldKind::Clock}},
       {{"F", "T"}}},
      {"a clock alone has no default", {clock("C")}, {{"C", FieldKind::Clock}}, {}},
      {"hidden layers count",
       {hidden(text("H", "h")), hidden(image("P", "/x/y.png"))},
       {{"H", FieldKind::Text}, {"P", FieldKind::Image}},
       {{"H", "h"}, {"P", "/x/y.png"}}},
      {"empty text is a default", {ticker("K", "")}, {{"K", FieldKind::Ticker}}, {{"K", ""}}},
      {"image path not UTF-8 shows U+FFFD",
       {image("P", "/a\xff.png")},
       {{"P", FieldKind::Image}},
       {{"P", "/a\xEF\xBF\xBD.png"}}},
      {"order of first use",
       {text("B", "b"), rect(), clock("A"), ticker("C", "c"), text("A", "a")},
       {{"B", FieldKind::Text}, {"A", FieldKind::Clock}, {"C", FieldKind::Ticker}},
       {{"B", "b"}, {"C", "c"}, {"A", "a"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Template t = with(c.layers);
    EXPECT_EQ(t.field_kinds(), c.kinds);
    EXPECT_EQ(t.default_values(), c.defaults);
    std::vector<std::string> plain, clocks;
    // Clock names go to one list and the others to the second, in the order of the kinds: Text B,
    // Clock A, Ticker C gives B and C in plain, and A in clocks.
    for (const auto& [name, kind] : c.kinds) (kind == FieldKind::Clock ? clocks : plain).push_back(name);
    EXPECT_EQ(t.fields(), plain);
    EXPECT_EQ(t.clock_fields(), clocks);
  }
}

TEST(TemplateFields, BuildersGiveVisibleUnanimatedLayersWithDefaultStyle) {
  const Layer t = text_layer("Name", "field", "Ana", {1, 2, 3, 4}, 58, true, {1, 2, 3, 4}, Align::End);
  EXPECT_EQ(t.name, "Name");
  EXPECT_EQ(t.bounds, (Box2{1, 2, 3, 4}));
  EXPECT_TRUE(t.visible);
  EXPECT_EQ(t.anim_in, (Anim{AnimKind::None, 0.5f, 0}));
  EXPECT_EQ(t.anim_out, (Anim{AnimKind::None, 0.5f, 0}));
  const auto& tk = std::get<kind::Text>(t.kind);
  EXPECT_EQ(tk.field, "field");
  EXPECT_EQ(tk.text, "Ana");
  EXPECT_EQ(tk.size, 58);
  EXPECT_TRUE(tk.bold);
  EXPECT_EQ(tk.color, (Rgba{1, 2, 3, 4}));
  EXPECT_EQ(tk.align, Align::End);
  EXPECT_FALSE(tk.shadow);
  EXPECT_EQ(tk.style, TextStyle{});

  const Layer c = clock_layer("Clock", "f", {5, 6, 7, 8}, 48, {9, 9, 9, 9}, Align::Start, false,
                              ClockMode::CountdownTo, "HH:MM", 12);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.anim_in, Anim{});
  const auto& ck = std::get<kind::Clock>(c.kind);
  EXPECT_EQ(ck.field, "f");
  EXPECT_EQ(ck.size, 48);
  EXPECT_FALSE(ck.bold);
  EXPECT_EQ(ck.align, Align::Start);
  EXPECT_EQ(ck.mode, ClockMode::CountdownTo);
  EXPECT_EQ(ck.format, "HH:MM");
  EXPECT_EQ(ck.duration, 12);
  // The target is not a builder argument and stays empty even in CountdownTo mode.
  EXPECT_EQ(ck.target, "");
  EXPECT_FALSE(ck.shadow);
  EXPECT_EQ(ck.style, TextStyle{});
}

TEST(TextStyleDefaults, MatchTheDocumentedValues) {
  const TextStyle s;
  EXPECT_EQ(s.font, "");
  EXPECT_FALSE(s.italic || s.uppercase || s.wrap);
  EXPECT_EQ(s.letter_spacing, 0);
  EXPECT_EQ(s.line_height, 1.25f);
  EXPECT_EQ(s.valign, Align::Center);
  EXPECT_EQ(s.outline, 0);
  EXPECT_EQ(s.outline_color, opaque_black);
  EXPECT_EQ(s.shadow_offset, (std::array<float, 2>{3, 3}));
  EXPECT_EQ(s.shadow_blur, 0);
  EXPECT_EQ(s.shadow_color, opaque_black);
  EXPECT_EQ(ticker_separator(), "   \xE2\x80\xA2   ");
  // Three spaces, the three bytes of the bullet U+2022 and three more spaces make nine bytes.
  EXPECT_EQ(ticker_separator().size(), 9u);
  EXPECT_EQ(clock_format(), "MM:SS");
}
