// The Layer tab: what it shows for each kind of layer and the messages its controls send.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panel.hpp"
#include "properties/typed_numbers.hpp"
#include "properties/view.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::inspect::find_text;

TEST_F(PropertiesTest, WithoutASelectionOnlyTheHintAndPastTheLayersNothing) {
  App app = selecting(text("Name", "Hello"));
  app.selected.reset();
  EXPECT_EQ(ui::inspect::texts(properties::view(app).node()),
            std::vector<std::string>{"Select a layer to change it."});
  // The one layer has index 0, so 1 is just past the end. The view has to check the index before
  // reading the layer, and answers with an empty element of no size.
  app.selected = 1;
  const pieces::El past = properties::view(app);
  EXPECT_EQ(past.node().kind, Kind::Space);
  EXPECT_EQ(past.node().width, ui::Length(0));
  EXPECT_EQ(past.node().height, ui::Length(0));
  EXPECT_TRUE(past.node().children.empty());
}

TEST_F(PropertiesTest, NameAndBoundsFieldsShowTheLayerAndSendWhatIsTyped) {
  media::Layer layer = text("Name", "Hello");
  layer.name = "Headline";
  // Each number tests the rounding of the shown text: 659.6 gives 660, 600.5 goes up to 601, and
  // 99.49 goes down to 99. -0.4 must read "0" and not "-0".
  layer.bounds = {659.6f, -0.4f, 600.5f, 99.49f};
  App app = selecting(layer);
  const pieces::El panel = properties::view(app);
  // The fields come in tree order, with the layer name first. Five is the least there can be, the
  // name and the four bounds; further fields depend on the kind of layer.
  const auto fields = all_of<ui::detail::TextInputNode>(panel.node(), Kind::TextInput);
  ASSERT_GE(fields.size(), 5u);
  EXPECT_EQ(fields[0]->value, "Headline");
  EXPECT_EQ(fields[0]->placeholder, "Layer name");
  EXPECT_EQ(sent(fields[0]->on_input("Lower")), "Name Lower");

  struct Case {
    const char* id;
    const char* shown;
    const char* capital;
  };
  const Case cases[] = {{"x", "660", "X"}, {"y", "0", "Y"}, {"w", "601", "W"}, {"h", "99", "H"}};
  // The row of bounds has no id here, so it is found as the first row with four children.
  const Node* row =
      find_node(panel.node(), [](const Node& n) { return n.kind == Kind::Row && n.children.size() == 4; });
  ASSERT_TRUE(row);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto* field = input_by_id(panel.node(), c.id);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->value, c.shown);
    EXPECT_EQ(field->placeholder, "");
    EXPECT_EQ(field->size, 12);
    // The 0 is the index of the layer. The text travels as typed, so "12.5" is not rounded on its
    // way out, although the field would show a whole number.
    EXPECT_EQ(sent(field->on_input("12.5")), std::string("BoundsText 0 ") + c.id + " 12.5");
    EXPECT_EQ(sent(field->on_input("abc")), std::string("BoundsText 0 ") + c.id + " abc")
        << "the handler judges";
    EXPECT_TRUE(find_text(panel.node(), c.capital));
  }
  for (const auto& column : row->children) EXPECT_EQ(column->width, ui::Fill) << "four equal columns";
}

TEST_F(PropertiesTest, BoundsFieldsKeepTypingThatStandsForTheKeptValue) {
  App app = selecting(text("Name", "Hello"));
  const pieces::El panel = properties::view(app);
  struct Case {
    const char* id;
    const char* typed;
    const char* shown;
    bool keeps;
  };
  // The typed text is read as a number, rounded and held to the coordinate's range, then compared
  // with the shown value. So "12.5" stands for 13 but not for 12, and " +7e1 " stands for 70.
  // Width and height are at least 1, which is why 0, -5 and 0.4 all stand for 1 there. A lone "-"
  // is no number and stands for nothing.
  const Case cases[] = {
      {"x", "12.5", "13", true},  {"x", "12.", "12", true}, {"x", " +7e1 ", "70", true},
      {"x", "12.5", "12", false}, {"x", "-", "12", false},  {"w", "0", "1", true},
      {"w", "-5", "1", true},     {"h", "0.4", "1", true},  {"y", "-0.4", "0", true},
  };
  for (const Case& c : cases) {
    const auto* field = input_by_id(panel.node(), c.id);
    // The function can be unset, so it is checked before the call below.
    ASSERT_TRUE(field && field->reads_as);
    EXPECT_EQ(field->reads_as(c.typed, c.shown), c.keeps) << c.id << " '" << c.typed << "' for " << c.shown;
  }
}

TEST_F(PropertiesTest, EachKindNamesWhatAnEmptyFieldNameMeans) {
  struct Case {
    const char* kind;
    media::Layer layer;
    const char* placeholder;
  };
  const std::vector<Case> cases = {
      {"text", text("Name", "Hello"), "Empty = fixed text"},
      {"image", image_layer("/pictures/logo.png"), "Empty = fixed image"},
      {"ticker", ticker(), "Empty = fixed text"},
      {"clock", clock_face("Clock"), "Name used to control it at play out"},
  };
  for (const Case& c : cases) {
    App app = selecting(c.layer);
    const pieces::El panel = properties::view(app);
    ASSERT_TRUE(find_text(panel.node(), "Field name (filled in at play out)")) << c.kind;
    const auto fields = all_of<ui::detail::TextInputNode>(panel.node(), Kind::TextInput);
    // The layer name and the bounds are text fields too, so the placeholder picks out the right
    // one. Finding it also proves its wording.
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const auto* f) { return f->placeholder == c.placeholder; });
    ASSERT_NE(field, fields.end()) << c.kind;
    EXPECT_EQ(sent((*field)->on_input("Score")), "Field Score") << c.kind;
  }
  // A rectangle has nothing to fill in at play out, so the whole field row is absent.
  App rect = selecting(rect_layer());
  EXPECT_FALSE(find_text(properties::view(rect).node(), "Field name (filled in at play out)"));
}

TEST_F(PropertiesTest, SlidersOfEachKindCoverTheirRangesInTheirSteps) {
  // The gradient has to be set, because the angle slider is shown only for a rectangle that has
  // one. The border starts at 3 so that moving its slider to 0 is a real change.
  media::Layer rect = changed<media::kind::Rect>(rect_layer(), [](auto& r) {
    r.gradient = media::Gradient{{5, 6, 10, 220}, 90};
    r.border = 3;
  });
  // The numbers after the caption are the lowest value, the highest value, the step and the
  // position moved to; the text is the message expected for that move.
  const std::vector<std::pair<media::Layer, SliderCase>> cases = {
      {rect, {"Corner radius", 0, 200, 1, 20, "Radius 20"}},
      {rect, {"Gradient angle", 0, 360, 5, 45, "GradientAngle 45"}},
      {rect, {"Border", 0, 40, 1, 0, "Border 0"}},
      {image_layer("/logo.png"), {"Opacity", 0, 1, 0.01f, 0.25f, "Opacity 0.25"}},
      {ticker(), {"Speed (px/s)", 20, 800, 5, 300, "Speed 300"}},
  };
  for (const auto& [layer, slider] : cases) {
    App app = selecting(layer);
    expect_slider(properties::view(app).node(), slider);
  }
}

TEST_F(PropertiesTest, RectBlocksFollowTheEllipseGradientAndBorder) {
  struct Case {
    const char* name;
    bool ellipse;
    bool gradient;
    float border;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  // An ellipse has no corners, so its radius slider goes. The thin border shows that the view
  // tests the stored width and not the caption: 0.25 is printed as "Border: 0", yet it is above 0
  // and brings up the border colour.
  const std::vector<Case> cases = {
      {"plain",
       false,
       false,
       0,
       {"Corner radius: 8", "Colour", "Border: 0"},
       {"Gradient colour", "Border colour"}},
      {"ellipse", true, false, 0, {"Colour"}, {"Corner radius: 8"}},
      {"gradient and border",
       false,
       true,
       2,
       {"Gradient colour", "Gradient angle: 90", "Border colour", "Border: 2"},
       {}},
      {"thin border", false, false, 0.25f, {"Border colour", "Border: 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app = selecting(changed<media::kind::Rect>(rect_layer(), [&](auto& r) {
      r.ellipse = c.ellipse;
      // Whether `gradient` holds a value is itself the on or off state, so leaving it unset is
      // what hides the gradient's colour and angle.
      if (c.gradient) r.gradient = media::Gradient{{5, 6, 10, 220}, 90};
      r.border = c.border;
    }));
    const pieces::El panel = properties::view(app);
    for (const char* t : c.shown) EXPECT_TRUE(find_text(panel.node(), t)) << t;
    for (const char* t : c.hidden) EXPECT_FALSE(find_text(panel.node(), t)) << t;
    EXPECT_FALSE(find_text(panel.node(), "Font")) << "no text style";
    const auto* ellipse = checkbox_of(panel.node(), "Ellipse");
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->checked, c.ellipse);
    EXPECT_EQ(ellipse->text_size, 12);
    // The toggle is given the opposite of the current state, and the message must carry that new
    // state and not the one shown.
    EXPECT_EQ(sent(ellipse->on_toggle(!c.ellipse)), c.ellipse ? "Ellipse off" : "Ellipse on");
    EXPECT_EQ(sent(checkbox_of(panel.node(), "Gradient")->on_toggle(!c.gradient)),
              c.gradient ? "Gradient off" : "Gradient on");
  }
}

TEST_F(PropertiesTest, ImagesShowTheirPathAndAskForAnother) {
  App app = selecting(image_layer("/pictures/logo.png"));
  const pieces::El panel = properties::view(app);
  EXPECT_TRUE(find_text(panel.node(), "/pictures/logo.png"));
  // The label ends in the single character "…", not in three dots, and the search text has to
  // match it.
  EXPECT_EQ(sent(ui::inspect::press_erased(panel.node(), "Change image…")), "ChangeImage");
  EXPECT_EQ(slider_caption(panel.node(), "Opacity"), "Opacity: 1.00");
}

TEST_F(PropertiesTest, AlignmentWrapsWhileTheTickerDirectionDoesNot) {
  App text_app = selecting(text("Name", "Hello"));
  const pieces::El text_panel = properties::view(text_app);
  // The alignment buttons are picked out by the element kind as well as by their texts, so this
  // search itself fails if they stop being in a wrapping row.
  const Node* align = find_node(text_panel.node(), [](const Node& n) {
    return n.kind == Kind::Wrap && shows_text(n, "Centre") && shows_text(n, "Start");
  });
  ASSERT_TRUE(align);
  EXPECT_EQ(static_cast<const ui::detail::WrapNode*>(align)->line_spacing, 4);
  // The number is the position among the alignments: Start is 0 and End is 2.
  EXPECT_EQ(sent(ui::inspect::press_erased(*align, "End")), "Align 2");
  // The button that is on wears the primary style. Styles are functions, so both are called with
  // the same theme and status and their results compared.
  EXPECT_EQ(button_with(*align, "Start")->style(ui::zelvan_theme(), ui::ButtonStatus::Active),
            ui::button_style::primary(ui::zelvan_theme(), ui::ButtonStatus::Active))
      << "the layer's own alignment is on";

  App ticker_app = selecting(ticker());
  const pieces::El ticker_panel = properties::view(ticker_app);
  // The search accepts a wrapping row too. If the direction buttons became one, they would still
  // be found, and the check of the kind below would name the difference.
  const Node* direction = find_node(ticker_panel.node(), [](const Node& n) {
    return (n.kind == Kind::Row || n.kind == Kind::Wrap) && shows_text(n, "Moves left") &&
           shows_text(n, "Moves right") && n.children.size() == 2;
  });
  ASSERT_TRUE(direction);
  EXPECT_EQ(direction->kind, Kind::Row);
  EXPECT_EQ(sent(ui::inspect::press_erased(*direction, "Moves right")), "Direction 1");
  const auto fields = all_of<ui::detail::TextInputNode>(ticker_panel.node(), Kind::TextInput);
  // A ticker's items are edited as one text, with the bar between them, and the message sends that
  // text whole.
  const auto items = std::find_if(fields.begin(), fields.end(),
                                  [](const auto* f) { return f->placeholder == "Items separated by |"; });
  ASSERT_NE(items, fields.end());
  EXPECT_EQ((*items)->value, "One | Two");
  EXPECT_EQ(sent((*items)->on_input("A | B")), "Text A | B");
}

TEST_F(PropertiesTest, ClockTypesAndFormatsAreOfferedInOrderWithTheCurrentOneSelected) {
  // This format is none of the eight presets, which is the case where a list could easily show
  // nothing as selected.
  App app =
      selecting(changed<media::kind::Clock>(clock_face("Clock"), [](auto& c) { c.format = "HH:MM:SS.t"; }));
  const pieces::El panel = properties::view(app);
  const auto* modes = pick_list_by_id(panel.node(), "clock-mode");
  ASSERT_TRUE(modes);
  EXPECT_EQ(modes->labels,
            (std::vector<std::string>{"Time of day", "Count down", "Count up", "Count down to a time"}));
  EXPECT_EQ(modes->selected, "Count up");
  EXPECT_EQ(modes->text_size, 12);
  EXPECT_EQ(sent(modes->on_select(1)), "ClockMode 1");

  const auto lists = all_of<ui::detail::PickListNode>(panel.node(), Kind::PickList);
  // The format list is recognised by its eight entries; the list of clock types has four, so the
  // two cannot be mixed up.
  const auto formats =
      std::find_if(lists.begin(), lists.end(), [](const auto* l) { return l->labels.size() == 8; });
  ASSERT_NE(formats, lists.end());
  EXPECT_EQ((*formats)->labels, (std::vector<std::string>{"HH:MM:SS", "HH:MM", "h:MM AP", "H:MM:SS", "MM:SS",
                                                          "M:SS", "M:SS.t", "SS"}));
  EXPECT_EQ((*formats)->selected, "HH:MM:SS.t") << "a format that is no preset still shows";
  // The message carries the format text at position 6 and not the position, unlike the clock type
  // above.
  EXPECT_EQ(sent((*formats)->on_select(6)), "ClockFormat M:SS.t");
  const auto fields = all_of<ui::detail::TextInputNode>(panel.node(), Kind::TextInput);
  // The text field beside the list edits the same setting with the same message, so a format
  // outside the presets can be typed. Its current value is used to find it.
  const auto format_field =
      std::find_if(fields.begin(), fields.end(), [](const auto* f) { return f->value == "HH:MM:SS.t"; });
  ASSERT_NE(format_field, fields.end());
  EXPECT_EQ((*format_field)->width, ui::Length(110));
  EXPECT_EQ(sent((*format_field)->on_input("SS")), "ClockFormat SS");
  EXPECT_TRUE(
      find_text(panel.node(), "HH hours · MM minutes · SS seconds · t tenths · hh 12-hour · AP AM/PM"));
}

TEST_F(PropertiesTest, TheLengthRowIsForCountDownsAndTheTargetForCountdownsToATime) {
  struct Case {
    media::ClockMode mode;
    bool length;
    bool target;
  };
  // There is one case for each clock type in the list. A length belongs to CountDown alone and a
  // target time to CountdownTo alone.
  const Case cases[] = {{media::ClockMode::TimeOfDay, false, false},
                        {media::ClockMode::CountDown, true, false},
                        {media::ClockMode::CountUp, false, false},
                        {media::ClockMode::CountdownTo, false, true}};
  for (const Case& c : cases) {
    // The target is set for all four types, so where its row is missing the type is the reason and
    // not an empty target.
    App app = selecting(changed<media::kind::Clock>(clock_face("Clock"), [&](auto& k) {
      k.mode = c.mode;
      k.target = "21:30";
    }));
    const pieces::El panel = properties::view(app);
    // Comparing with a bool checks that the row is absent as well as present, so a row shown for
    // the wrong type fails too.
    EXPECT_EQ(find_text(panel.node(), "Length (min:s)") != nullptr, c.length) << int(c.mode);
    EXPECT_EQ(input_by_id(panel.node(), "minutes") != nullptr, c.length) << int(c.mode);
    EXPECT_EQ(find_text(panel.node(), "Target time (HH:MM)") != nullptr, c.target) << int(c.mode);
    if (!c.target) continue;
    const auto fields = all_of<ui::detail::TextInputNode>(panel.node(), Kind::TextInput);
    const auto target =
        std::find_if(fields.begin(), fields.end(), [](const auto* f) { return f->placeholder == "20:00"; });
    ASSERT_NE(target, fields.end());
    EXPECT_EQ((*target)->value, "21:30");
    EXPECT_EQ(sent((*target)->on_input("22:00")), "ClockTarget 22:00");
  }
}

TEST_F(PropertiesTest, TheLengthShowsWholeMinutesAndTwoDigitSeconds) {
  constexpr float huge = 1e30f;
  struct Case {
    float duration;
    const char* minutes;
    const char* seconds;
  };
  // The duration is cut to whole seconds and then split by 60. 605.7 becomes 605, so 10 and 05;
  // 59.99 stays at 59 and does not become a minute. A duration that is not a number counts as 0.
  // The largest 64-bit count, 9223372036854775807, leaves 7 seconds after 153722867280912930
  // minutes. For -61, C++ division goes towards zero and the remainder keeps the sign, so both
  // parts are -1.
  const Case cases[] = {
      {605.7f, "10", "05"},
      {59.99f, "0", "59"},
      {0, "0", "00"},
      {std::numeric_limits<float>::quiet_NaN(), "0", "00"},
      {huge, "153722867280912930", "07"},  // held at the largest 64-bit count of seconds
      {-61, "-1", "-1"},
  };
  for (const Case& c : cases) {
    App app = selecting(countdown(c.duration));
    const pieces::El panel = properties::view(app);
    const auto* minutes = input_by_id(panel.node(), "minutes");
    const auto* seconds = input_by_id(panel.node(), "seconds");
    ASSERT_TRUE(minutes && seconds);
    EXPECT_EQ(minutes->value, c.minutes) << c.duration;
    EXPECT_EQ(seconds->value, c.seconds) << c.duration;
    EXPECT_EQ(minutes->width, ui::Length(56));
    EXPECT_EQ(seconds->width, ui::Length(44));
    EXPECT_TRUE(find_text(panel.node(), ":"));
  }
}

TEST_F(PropertiesTest, TypedMinutesAndSecondsSendTheWholeLength) {
  struct Case {
    const char* field;
    const char* typed;
    const char* sends;
  };
  // The clock shows 10 minutes and 05 seconds.
  const Case cases[] = {
      {"seconds", "75", "ClockDuration 659"},
      {"seconds", "-5", "ClockDuration 600"},
      {"seconds", " 7 ", "ClockDuration 607"},
      {"seconds", "x", "ClockDuration 600"},
      {"minutes", "-3", "ClockDuration -175"},
      {"minutes", "", "ClockDuration 5"},
      {"minutes", "two", "ClockDuration 5"},
      {"minutes", "+2", "ClockDuration 125"},
      {"minutes", "1.5", "ClockDuration 5"},
      {"minutes", "99999999999999999999", "ClockDuration 5"},  // beyond 64 bits: 0
      {"minutes", "9223372036854775807", "ClockDuration 5.5340232e+20"},
  };
  // The fraction of 0.7 s is not sent back: editing either field starts from the 10 and 5 on show.
  // So "75" seconds gives 600 + 59 = 659, and "-3" minutes gives -180 + 5 = -175. Minutes that
  // cannot be read as a whole 64-bit number count as 0 and leave the 5 seconds.
  App app = selecting(countdown(605.7f));
  const pieces::El panel = properties::view(app);
  for (const Case& c : cases) {
    const auto* field = input_by_id(panel.node(), c.field);
    ASSERT_TRUE(field);
    // This message counts in seconds and holds a floating-point number. That is why the largest
    // 64-bit number of minutes can be multiplied by 60 without being held at the 64-bit limit, and
    // comes out as about 5.53e20.
    EXPECT_EQ(sent(field->on_input(c.typed)), c.sends) << c.field << " '" << c.typed << "'";
  }
}

TEST_F(PropertiesTest, LengthFieldsKeepTypingThatStandsForTheKeptLength) {
  App app = selecting(countdown(605.7f));
  const pieces::El panel = properties::view(app);
  struct Case {
    const char* field;
    const char* typed;
    const char* shown;
    bool keeps;
  };
  // Values are compared as numbers and not as text, so "012" stands for 12 and "7" for 07. Seconds
  // are first held to 59, which lets a typed "75" remain while 59 is stored.
  const Case cases[] = {
      {"minutes", "-", "0", true},   // reads as 0 minutes: 5 s
      {"minutes", "-3", "0", true},  // a negative length is kept as 0
      {"minutes", "012", "12", true}, {"minutes", "12", "11", false}, {"seconds", "75", "59", true},
      {"seconds", "7", "07", true},   {"seconds", "7", "08", false},
  };
  for (const Case& c : cases) {
    const auto* field = input_by_id(panel.node(), c.field);
    ASSERT_TRUE(field && field->reads_as);
    // The panel is built once, from 605.7 s. The second argument plays the value a later panel
    // would show, so the answer depends on the two texts given here and not on the 10 and 05 in
    // the fields.
    EXPECT_EQ(field->reads_as(c.typed, c.shown), c.keeps)
        << c.field << " '" << c.typed << "' for " << c.shown;
  }
}

}  // namespace
}  // namespace zelvan::titles::testing
