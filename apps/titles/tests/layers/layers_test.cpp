// Layer editing through App::update: new layers, reordering, typed bounds, align, the hex
// colour fields, copy and paste, and the property edits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "../layers.hpp"
#include "../support.hpp"
#include "layers/update.hpp"
#include "playout/update.hpp"
#include "properties/edit.hpp"
#include "properties/update.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::titles::testing {
namespace {

using namespace media::kind;

class LayerEditingTest : public TitlesTest {
 protected:
  // Writing the template directly goes past update, so the field values are synchronised by hand.
  // The selection goes through the message because that also fills the hex texts. Neither step
  // adds an undo entry, so tests can count from zero.
  App with(std::vector<media::Layer> layers, std::optional<std::size_t> selected = 0) {
    App app = make_app();
    app.tmpl = with_layers(std::move(layers));
    playout::sync_values(app);
    update(app, Message::Select{selected});
    return app;
  }
  // Starts from a text layer without animations and replaces its kind. The four bounds differ, so
  // a mixed-up side shows, and the alpha of 128 shows whether a colour edit keeps it.
  static media::Layer rect_layer(media::Box2 bounds = {10, 20, 30, 40}) {
    media::Layer l = text("", "");
    l.name = "Box";
    l.bounds = bounds;
    media::kind::Rect r;
    r.color = {200, 100, 50, 128};
    l.kind = r;
    return l;
  }
};

TEST_F(LayerEditingTest, NewLayersCountEveryKindAndTakeTheirStartValues) {
  // Three layers of three kinds: the new clock is called 4 because every layer counts, not only
  // the clocks.
  App app = with({rect_layer(), text("a", "A"), clock_face("c")}, std::nullopt);
  app.on_air = true;
  // On air with another tab open, a plain selection would leave the tab alone, so the switch
  // checked below comes from adding.
  app.tab = PanelTab::Playout;
  update(app, Message::AddClock{});
  // The reference points into the layer vector, and adding another layer to this app could move
  // the vector's contents and leave it dangling.
  const media::Layer& clock = app.tmpl.layers.back();
  EXPECT_EQ(clock.name, "Clock 4");
  const auto& c = std::get<Clock>(clock.kind);
  EXPECT_EQ(c.field, "Clock 4");
  EXPECT_EQ(c.mode, media::ClockMode::TimeOfDay);
  EXPECT_EQ(c.format, "HH:MM:SS");
  EXPECT_EQ(c.target, "20:00");
  EXPECT_EQ(clock.bounds, (media::Box2{1560, 60, 300, 90}));
  EXPECT_EQ(app.selected, 3u);
  EXPECT_EQ(app.tab, PanelTab::Layer);  // adding switches even while on air
  EXPECT_TRUE(app.values.contains("Clock 4"));

  App second = with({rect_layer(), text("a", "A"), clock_face("c")}, std::nullopt);
  update(second, Message::AddText{});
  const media::Layer& t = second.tmpl.layers.back();
  EXPECT_EQ(t.name, "Text 4");
  const auto& text_kind = std::get<Text>(t.kind);
  EXPECT_EQ(text_kind.field, "Field 4");
  EXPECT_EQ(text_kind.text, "Your text");
  // The new field gets its value at once, taken from the layer's own text.
  EXPECT_EQ(second.values.at("Field 4"), "Your text");
  EXPECT_EQ(t.anim_in, (media::Anim{media::AnimKind::Fade, 0.4f, 0}));
  EXPECT_EQ(t.anim_out, (media::Anim{media::AnimKind::Fade, 0.3f, 0}));
  // The new-layer style is not the plain style.
  EXPECT_EQ(text_kind.style.shadow_offset, (std::array<float, 2>{2, 3}));
  EXPECT_EQ(text_kind.style.shadow_blur, 6);
  EXPECT_EQ(text_kind.style.shadow_color, (media::Rgba{0, 0, 0, 170}));

  App empty = with({}, std::nullopt);
  update(empty, Message::AddRect{});
  update(empty, Message::AddTicker{});
  const auto& r = std::get<Rect>(empty.tmpl.layers[0].kind);
  EXPECT_EQ(empty.tmpl.layers[0].name, "Shape 1");
  EXPECT_EQ(r.color, (media::Rgba{16, 20, 32, 220}));
  EXPECT_EQ(r.radius, 8);
  // The start value has no animation but still carries a duration of 0.5, so a comparison against
  // a default animation would not be the same check.
  EXPECT_EQ(empty.tmpl.layers[0].anim_in, (media::Anim{media::AnimKind::None, 0.5f, 0}));
  const auto& ticker = std::get<Ticker>(empty.tmpl.layers[1].kind);
  // The first ticker is numbered 2 because the rectangle before it counts.
  EXPECT_EQ(ticker.field, "Ticker 2");
  EXPECT_EQ(ticker.separator, "   \u2022   ");
  EXPECT_EQ(empty.tmpl.layers[1].bounds, (media::Box2{0, 990, 1920, 70}));
}

TEST_F(LayerEditingTest, ImagePickedReplacesASelectedImageElseAdds) {
  // The selected layer is a rectangle, so the first picture is added, named after the file without
  // its extension, and becomes the selection.
  App app = with({rect_layer()});
  update(app, Message::ImagePicked{std::filesystem::path("/pictures/logo.png")});
  ASSERT_EQ(app.tmpl.layers.size(), 2u);
  EXPECT_EQ(app.tmpl.layers[1].name, "logo");
  EXPECT_EQ(app.tmpl.layers[1].bounds, (media::Box2{1600, 40, 280, 160}));
  // Now the selected layer is a picture, so only its path changes. Adding and replacing take one
  // undo step each, which makes two.
  update(app, Message::ImagePicked{std::filesystem::path("/pictures/other.png")});
  ASSERT_EQ(app.tmpl.layers.size(), 2u);
  EXPECT_EQ(std::get<Image>(app.tmpl.layers[1].kind).path, "/pictures/other.png");
  EXPECT_EQ(app.undo.size(), 2u);
  // No picture chosen: nothing changes and no step is taken.
  update(app, Message::ImagePicked{std::nullopt});
  EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(LayerEditingTest, RaiseAndLowerAtTheEndsTakeNoSnapshot) {
  App app = with({rect_layer(), text("a", "A")});
  // Of two layers, 1 is already the top and 0 the bottom, and 7 does not exist; none of the three
  // may leave an undo step.
  update(app, Message::RaiseLayer{1});
  update(app, Message::LowerLayer{0});
  update(app, Message::LowerLayer{7});
  EXPECT_TRUE(app.undo.empty());
  // Raising moves a layer to the next higher index. The selection follows the layer and not the
  // index, here from 0 to 1 and back again.
  update(app, Message::RaiseLayer{0});
  EXPECT_EQ(app.tmpl.layers[1].name, "Box");
  EXPECT_EQ(app.selected, 1u);
  update(app, Message::LowerLayer{1});
  EXPECT_EQ(app.tmpl.layers[0].name, "Box");
  EXPECT_EQ(app.selected, 0u);
  EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(LayerEditingTest, SelectSwitchesToTheLayerTabOnlyOffAir) {
  App app = with({rect_layer()}, std::nullopt);
  app.tab = PanelTab::Data;
  // Selecting nothing keeps the open tab, even off air.
  update(app, Message::Select{std::nullopt});
  EXPECT_EQ(app.tab, PanelTab::Data);
  app.on_air = true;
  update(app, Message::Select{0});
  EXPECT_EQ(app.tab, PanelTab::Data);
  // The hex texts are refreshed on air as well. 200, 100, 50 is c8, 64, 32 in hexadecimal; the
  // alpha of 128 does not appear.
  EXPECT_EQ(app.hex_texts.at(ColorTarget::Main), "#c86432");
  app.on_air = false;
  update(app, Message::Select{0});
  EXPECT_EQ(app.tab, PanelTab::Layer);
  EXPECT_TRUE(app.undo.empty());
}

TEST_F(LayerEditingTest, BoundsTextReadsDecimalNumbersOnly) {
  struct Case {
    const char* text;
    char letter;
    std::optional<float> value;  // none: nothing changes
  };
  // White space around the number and one leading plus are accepted. Width and height are raised
  // to at least 1, so "0" and "-5" both give 1. "1e39" is a valid number but lies beyond the
  // largest float, about 3.4e38, and is refused like infinity. Units, hexadecimal, a decimal comma
  // and a doubled sign are refused as well.
  const std::vector<Case> cases = {
      {"12.5", 'x', 12.5f}, {" -3e2 ", 'y', -300.f}, {"+7", 'x', 7.f}, {"0", 'w', 1.f},   {"-5", 'h', 1.f},
      {"2.5", 'w', 2.5f},   {"abc", 'x', {}},        {"", 'x', {}},    {"12px", 'x', {}}, {"inf", 'x', {}},
      {"NaN", 'y', {}},     {"1e39", 'x', {}},       {"+-1", 'x', {}}, {"0x10", 'x', {}}, {"1,5", 'x', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    App app = with({rect_layer()});
    update(app, Message::BoundsText{0, c.text, c.letter});
    const media::Box2& b = app.tmpl.layers[0].bounds;
    const float got = c.letter == 'x' ? b.x : c.letter == 'y' ? b.y : c.letter == 'w' ? b.w : b.h;
    // Repeats the default bounds of rect_layer; change the two together.
    const float before = c.letter == 'x' ? 10 : c.letter == 'y' ? 20 : c.letter == 'w' ? 30 : 40;
    EXPECT_EQ(got, c.value.value_or(before));
    // Refused text must not leave an empty undo step behind.
    EXPECT_EQ(app.undo.size(), c.value ? 1u : 0u);
  }
}

TEST_F(LayerEditingTest, AlignAlwaysSnapshotsAndRoundsHalvesAwayFromZero) {
  struct Case {
    std::uint8_t to;
    media::Box2 start;
    media::Box2 expected;
  };
  // The canvas is 1920 by 1080; 0 to 2 are left, centre and right, 3 to 5 top, middle and bottom.
  // The odd sizes produce halves: (1920 - 601) / 2 = 659.5 becomes 660, and (1080 - 101) / 2 =
  // 489.5 becomes 490. A layer wider than the canvas gives (1920 - 2921) / 2 = -500.5, which
  // becomes -501, so halves go away from zero and not simply up.
  const std::vector<Case> cases = {
      {0, {50, 60, 601, 101}, {0, 60, 601, 101}},    {1, {50, 60, 601, 101}, {660, 60, 601, 101}},
      {2, {50, 60, 601, 101}, {1319, 60, 601, 101}}, {3, {50, 60, 601, 101}, {50, 0, 601, 101}},
      {4, {50, 60, 601, 101}, {50, 490, 601, 101}},  {5, {50, 60, 601, 101}, {50, 979, 601, 101}},
      {0, {0, 60, 601, 101}, {0, 60, 601, 101}},     {1, {0, 0, 2921, 10}, {-501, 0, 2921, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.to) << " from " << c.start.x);
    App app = with({rect_layer(c.start)});
    update(app, Message::Align{c.to});
    EXPECT_EQ(app.tmpl.layers[0].bounds, c.expected);
    // This holds for the layer that already stands at the left edge too: aligning takes its step
    // without checking whether anything moves.
    EXPECT_EQ(app.undo.size(), 1u);
  }
}

TEST_F(LayerEditingTest, ColorHexSetsWholeColoursAndAlwaysShowsTheTyping) {
  struct Case {
    const char* name;
    std::string typed;
    ColorTarget target;
    bool gradient;
    std::optional<media::Rgba> colour;  // the target's colour afterwards; none: unchanged
  };
  // Only red, green and blue are typed, and the alpha stays: 128 for the main colour, 255 for the
  // border. "+fffff" has the required six characters and is read as a number with a sign, 0fffff,
  // which gives 15, 255, 255. A minus is refused. For a target the layer lacks the text is kept,
  // but no colour is made.
  const std::vector<Case> cases = {
      {"plain", "#ff8000", ColorTarget::Main, false, media::Rgba{255, 128, 0, 128}},
      {"spaces and two signs", "  ##FF8000 ", ColorTarget::Main, false, media::Rgba{255, 128, 0, 128}},
      {"no sign", "00aBcD", ColorTarget::Border, false, media::Rgba{0, 171, 205, 255}},
      {"a leading plus counts", "+fffff", ColorTarget::Main, false, media::Rgba{15, 255, 255, 128}},
      {"five digits", "#ff800", ColorTarget::Main, false, {}},
      {"seven digits", "#ff80000", ColorTarget::Main, false, {}},
      {"not hexadecimal", "#gg8000", ColorTarget::Main, false, {}},
      {"minus sign", "-fffff", ColorTarget::Main, false, {}},
      {"gradient without one", "#102030", ColorTarget::Gradient, false, {}},
      {"gradient keeps its alpha", "#102030", ColorTarget::Gradient, true, media::Rgba{16, 32, 48, 128}},
      {"a rectangle has no outline", "#102030", ColorTarget::Outline, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = with({rect_layer()});
    // A gradient has to exist before its colour can be typed; the typing itself does not create
    // one.
    if (c.gradient) update(app, Message::EditLayer{Edit::Gradient{true}});
    const auto before = edit::color(app.tmpl.layers[0], c.target);
    // Counted after the gradient was switched on, so that only the step of the typed colour is
    // measured.
    const std::size_t snapshots = app.undo.size();
    update(app, Message::ColorHex{c.typed, c.target});
    EXPECT_EQ(app.hex_texts.at(c.target), c.typed);
    // For a target the layer does not have, both sides are empty and compare equal.
    EXPECT_EQ(edit::color(app.tmpl.layers[0], c.target), c.colour ? c.colour : before);
    EXPECT_EQ(app.undo.size(), snapshots + (c.colour ? 1 : 0));
  }
}

TEST_F(LayerEditingTest, ResetHexWritesLowerCaseForTheTargetsTheLayerHas) {
  App app = with({rect_layer(), text("a", "A"), rect_layer()});
  // The typed text stands as it is until the selection is made again, which rewrites it from the
  // stored colour with a sign and in lower case.
  update(app, Message::ColorHex{"FF8000", ColorTarget::Main});
  update(app, Message::Select{0});
  // The whole map is compared, so a text for a gradient, outline or shadow that the rectangle
  // lacks would fail here.
  EXPECT_EQ(app.hex_texts, (std::map<ColorTarget, std::string>{{ColorTarget::Main, "#ff8000"},
                                                               {ColorTarget::Border, "#000000"}}));
  update(app, Message::EditLayer{Edit::Gradient{true}});
  // A new gradient takes a third of each channel, rounded down: 255 gives 85, which is 55, and 128
  // gives 42, which is 2a.
  EXPECT_EQ(app.hex_texts.at(ColorTarget::Gradient), "#552a00");
  update(app, Message::Select{1});
  EXPECT_EQ(app.hex_texts.size(), 3u);  // main, outline, shadow
  // With a text layer selected the picture is added and selected. It has no colours to edit, so no
  // texts remain.
  update(app, Message::ImagePicked{std::filesystem::path("/p/a.png")});
  EXPECT_TRUE(app.hex_texts.empty());
}

TEST_F(LayerEditingTest, EditsFollowTheTable) {
  App app = with({rect_layer()});
  update(app, Message::EditLayer{Edit::Gradient{true}});
  update(app, Message::EditLayer{Edit::GradientAngle{33}});
  // Switching on a gradient that is already on starts over: the angle of 33 goes back to 90. The
  // colour is again a third of 200, 100, 50, which is 66, 33, 16, with the alpha kept.
  update(app, Message::EditLayer{Edit::Gradient{true}});  // a fresh gradient again
  auto& r = std::get<Rect>(app.tmpl.layers[0].kind);
  EXPECT_EQ(r.gradient, (media::Gradient{{66, 33, 16, 128}, 90}));
  update(app, Message::EditLayer{Edit::Size{99}});  // not a rectangle's: no change
  update(app, Message::EditLayer{Edit::Gradient{false}});
  EXPECT_FALSE(std::get<Rect>(app.tmpl.layers[0].kind).gradient);

  App clock = with({clock_face("c")});
  update(clock, Message::EditLayer{Edit::ClockFormat{"HH"}});
  // The clock already counts up, yet choosing the mode again still replaces the typed "HH" with
  // that mode's default format.
  update(clock, Message::EditLayer{Edit::ClockMode{media::ClockMode::CountUp}});
  EXPECT_EQ(std::get<Clock>(clock.tmpl.layers[0].kind).format, "MM:SS");
  update(clock, Message::EditLayer{Edit::ClockMode{media::ClockMode::TimeOfDay}});
  EXPECT_EQ(std::get<Clock>(clock.tmpl.layers[0].kind).format, "HH:MM:SS");
  // NaN passes any plain comparison as false, so the edit has to turn it into 0 explicitly;
  // durations and delays never go below 0 here.
  update(clock, Message::EditLayer{Edit::ClockDuration{std::nanf("")}});
  EXPECT_EQ(std::get<Clock>(clock.tmpl.layers[0].kind).duration, 0);
  // The flag picks the animation: true is the exit and false the entry, as the two checks below
  // show.
  update(clock, Message::EditLayer{Edit::AnimDelay{true, -2}});
  update(clock, Message::EditLayer{Edit::AnimDuration{false, std::nanf("")}});
  EXPECT_EQ(clock.tmpl.layers[0].anim_out.delay, 0);
  EXPECT_EQ(clock.tmpl.layers[0].anim_in.duration, 0);

  // With no layer selected an edit is dropped before a snapshot is taken.
  App none = with({rect_layer()}, std::nullopt);
  update(none, Message::EditLayer{Edit::Name{"x"}});
  EXPECT_TRUE(none.undo.empty());
}

TEST_F(LayerEditingTest, EveryEditKindHasItsUndoClassAndChangesItsLayer) {
  using media::Align;
  // One value for each alternative, in the order in which Edit declares them, because the index is
  // used as the kind. Each value has to differ from what the builders set, such as Bold false, or
  // the edit would change no layer and the last check would fail.
  const Edit all[] = {Edit::Name{"n"},
                      Edit::Field{"f"},
                      Edit::Text{"t"},
                      Edit::Size{9},
                      Edit::Bold{false},
                      Edit::Shadow{true},
                      Edit::Align{Align::End},
                      Edit::Font{"Serif"},
                      Edit::Italic{true},
                      Edit::Uppercase{true},
                      Edit::Wrap{true},
                      Edit::Valign{Align::End},
                      Edit::LetterSpacing{2},
                      Edit::LineHeight{2},
                      Edit::Outline{2},
                      Edit::ShadowX{2},
                      Edit::ShadowY{2},
                      Edit::ShadowBlur{2},
                      Edit::Color{{1, 2, 3, 4}, ColorTarget::Main},
                      Edit::Radius{2},
                      Edit::Ellipse{true},
                      Edit::Gradient{true},
                      Edit::GradientAngle{2},
                      Edit::Border{2},
                      Edit::Opacity{0.5f},
                      Edit::Speed{2},
                      Edit::Separator{"|"},
                      Edit::Direction{media::TickerDirection::Right},
                      Edit::ClockMode{media::ClockMode::CountdownTo},
                      Edit::ClockFormat{"SS"},
                      Edit::ClockDuration{2},
                      Edit::ClockTarget{"21:00"},
                      Edit::AnimKind{media::AnimKind::Scale, true},
                      Edit::AnimDuration{true, 2},
                      Edit::AnimDelay{false, 2}};
  // Indices of the edits that come in runs, such as typing or dragging a number: repeating one
  // adds to the same undo step. The rest are switches and choices that take a step each time, so
  // size, 3, is listed and bold, 4, is not. Inserting a kind in the middle shifts every number
  // after it.
  const std::set<std::size_t> continuous = {0,  1,  2,  3,  12, 13, 14, 15, 16, 17, 18,
                                            19, 22, 23, 24, 25, 26, 29, 30, 31, 33, 34};
  media::Layer image = rect_layer();
  image.kind = media::kind::Image{"/p/a.png", 1, ""};
  media::Layer ticker_layer = ticker();
  for (std::size_t kind = 0; kind < std::size(all); ++kind) {
    SCOPED_TRACE(kind);
    // Stops at once if the list and the declaration order disagree, since the numbers in the set
    // would then point at the wrong kinds.
    ASSERT_EQ(all[kind].index(), kind);
    bool changed_any = false;
    // One layer of each of the five kinds, each in a fresh app, because an edit usually applies to
    // only some of them.
    for (const media::Layer& layer : {text("a", "A"), rect_layer(), image, ticker_layer, clock_face("c")}) {
      App app = with({layer});
      // The angle can only change on a gradient that exists. The step this takes is left out by
      // counting afterwards.
      if (kind == 22) update(app, Message::EditLayer{Edit::Gradient{true}});
      const std::size_t before = app.undo.size();
      const media::Layer start = app.tmpl.layers[0];
      update(app, Message::EditLayer{all[kind]});
      update(app, Message::EditLayer{all[kind]});
      // Two equal edits make one step or two, and this holds even for layers that the edit does
      // not fit and leaves unchanged.
      EXPECT_EQ(app.undo.size() - before, continuous.contains(kind) ? 1u : 2u);
      // It is enough that one of the five layers changes; an edit that no layer reacts to would be
      // without effect.
      changed_any = changed_any || !(app.tmpl.layers[0] == start);
    }
    EXPECT_TRUE(changed_any);
  }
}

TEST_F(LayerEditingTest, EditingTextCarriesAnUntouchedFieldValueAlong) {
  App app = with({text("headline", "Anna")});
  // The value still equals the layer's text, "Anna", so it counts as untouched and follows the
  // edit.
  update(app, Message::EditLayer{Edit::Text{"Anna B"}});
  EXPECT_EQ(app.values.at("headline"), "Anna B");
  // From here the value differs from the layer's text, so later edits change the layer only and
  // what was entered for playout survives.
  app.values["headline"] = "On air text";  // changed in the playout panel
  update(app, Message::EditLayer{Edit::Text{"Anna C"}});
  EXPECT_EQ(app.values.at("headline"), "On air text");
  EXPECT_EQ(std::get<Text>(app.tmpl.layers[0].kind).text, "Anna C");
  // The values follow the fields in use: the new name gets an entry, and the old one goes because
  // no layer refers to it any more.
  update(app, Message::EditLayer{Edit::Field{"renamed"}});
  EXPECT_TRUE(app.values.contains("renamed"));
  EXPECT_FALSE(app.values.contains("headline"));
}

TEST_F(LayerEditingTest, PasteTakesALayerTextElseTheInternalCopy) {
  media::Layer foreign = rect_layer({100, 200, 50, 60});
  foreign.name = "Bar";
  const std::string foreign_text = media::layer_to_text(foreign).value();
  struct Case {
    const char* name;
    bool copied;
    std::optional<std::string> clipboard;
    std::optional<std::string> pasted;  // the new layer's name; none: nothing pasted
    media::Box2 bounds;
  };
  // A pasted layer has " copy" added to its name and moves by 20 both ways, so 100, 200 becomes
  // 120, 220. White space around a layer's text is ignored, but any other trailing character makes
  // it ordinary text. The internal copy is then used, and without one nothing happens.
  const std::vector<Case> cases = {
      {"a layer text", false, foreign_text, "Bar copy", {120, 220, 50, 60}},
      {"with white space around", false, "\n  " + foreign_text + " \t\n", "Bar copy", {120, 220, 50, 60}},
      {"trailing text rejects it", true, foreign_text + " x", "Box copy", {30, 40, 30, 40}},
      {"ordinary text pastes the copy", true, "hello", "Box copy", {30, 40, 30, 40}},
      {"no text pastes the copy", true, std::nullopt, "Box copy", {30, 40, 30, 40}},
      {"nothing copied, nothing pasted", false, "hello", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = with({rect_layer()});
    if (c.copied) {
      const auto task = update(app, Message::Copy{});
      // The task has work to do but is not run here, so only the internal copy is filled; the
      // clipboard's content comes from the table.
      EXPECT_FALSE(task.ops.empty());
      EXPECT_EQ(app.notification->text, "Copied");
    }
    update(app, Message::PasteText{c.clipboard});
    if (!c.pasted) {
      EXPECT_EQ(app.tmpl.layers.size(), 1u);
      continue;
    }
    ASSERT_EQ(app.tmpl.layers.size(), 2u);
    EXPECT_EQ(app.tmpl.layers[1].name, *c.pasted);
    EXPECT_EQ(app.tmpl.layers[1].bounds, c.bounds);
    EXPECT_EQ(app.selected, 1u);
  }
}

TEST_F(LayerEditingTest, DuplicateLeavesTheInternalCopyAlone) {
  App app = with({text("headline", "Anna")});
  update(app, Message::Duplicate{});
  ASSERT_EQ(app.tmpl.layers.size(), 2u);
  EXPECT_EQ(app.tmpl.layers[1].name, "Text copy");
  // The copy keeps the field name, so both layers show the same value.
  EXPECT_EQ(std::get<Text>(app.tmpl.layers[1].kind).field, "headline");
  // Duplicating must not fill the internal copy, or a later paste would insert the wrong layer.
  EXPECT_FALSE(app.clipboard);
}

// The editor never makes a template that Template::from_json would refuse: at the layer limit
// every way of adding one is refused with a message, and what is saved opens again.
TEST_F(LayerEditingTest, ATemplateAtTheLayerLimitTakesNoMoreLayersAndStillOpensOnceSaved) {
  // One layer short of the limit, so the next addition has to succeed and only the one after it is
  // refused.
  App app = with(std::vector<media::Layer>(media::max_template_layers - 1, rect_layer()));
  update(app, Message::AddRect{});
  ASSERT_EQ(app.tmpl.layers.size(), media::max_template_layers) << "the last free place is taken";
  // Selecting and copying a rectangle gives the duplicate and the paste something to add, so their
  // refusal is due to the limit. It also keeps a picked picture from replacing a selected one,
  // which would be allowed.
  update(app, Message::Select{0});
  update(app, Message::Copy{});
  const std::size_t undo_steps = app.undo.size();
  const std::vector<std::pair<const char*, Message>> additions = {
      {"text", Message::AddText{}},
      {"shape", Message::AddRect{}},
      {"ticker", Message::AddTicker{}},
      {"clock", Message::AddClock{}},
      {"picture", Message::ImagePicked{std::filesystem::path("/pictures/logo.png")}},
      {"duplicate", Message::Duplicate{}},
      {"paste of a layer's text", Message::PasteText{media::layer_to_text(rect_layer()).value()}},
      {"paste of the internal copy", Message::PasteText{std::nullopt}},
  };
  for (const auto& [name, message] : additions) {
    SCOPED_TRACE(name);
    // Cleared each time, so that every addition has to show the message itself and can't pass on
    // the one before.
    app.notification.reset();
    update(app, message);
    EXPECT_EQ(app.tmpl.layers.size(), media::max_template_layers);
    EXPECT_EQ(app.undo.size(), undo_steps) << "a refused layer is no undo step";
    ASSERT_TRUE(app.notification);
    EXPECT_EQ(app.notification->text, "a template holds at most 1000 layers; delete one to add another");
  }

  const std::filesystem::path file = root() / "full.zvtitle";
  update(app, Message::SaveTo{file});
  EXPECT_EQ(app.notification->text, "Saved to " + file.string());
  update(app, Message::OpenPath{file});
  EXPECT_EQ(app.tmpl.layers.size(), media::max_template_layers);
  // A successful open keeps the previous template as one undo step; a refused one would have left
  // the count unchanged.
  EXPECT_EQ(app.undo.size(), undo_steps + 1) << "opened, not refused";
}

TEST_F(LayerEditingTest, DeleteAndVisibilitySnapshotAndClearTheSelection) {
  // Selects the text layer, the one deleted below, so that its deletion has a selection to clear.
  App app = with({rect_layer(), text("headline", "Anna")}, 1);
  update(app, Message::ToggleVisible{0});
  EXPECT_FALSE(app.tmpl.layers[0].visible);
  update(app, Message::DeleteLayer{1});
  EXPECT_FALSE(app.selected);
  // No layer uses the field any more, so its value goes with the layer.
  EXPECT_FALSE(app.values.contains("headline"));
  EXPECT_EQ(app.undo.size(), 2u);
}

}  // namespace
}  // namespace zelvan::titles::testing
