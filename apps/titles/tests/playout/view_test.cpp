// The playout panel: one editor per field, clock controls, and the common tail.
#include <gtest/gtest.h>

#include "layers.hpp"
#include "playout/update.hpp"
#include "playout/view.hpp"
#include "server/document.hpp"
#include "support.hpp"
#include "view/tree.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::detail::Kind;
using ui::detail::TextInputNode;

// The text inputs of a tree in order.
std::vector<const TextInputNode*> inputs(const Node& root) {
  // A node is listed before its children and children are taken in order, so an index in the
  // result follows the order in the panel. `walk` is a std::function because it has to call
  // itself.
  std::vector<const TextInputNode*> out;
  std::function<void(const Node&)> walk = [&](const Node& n) {
    // The kind has been checked first, which is what makes this static_cast valid.
    if (n.kind == Kind::TextInput) out.push_back(static_cast<const TextInputNode*>(&n));
    for (const auto& c : n.children) walk(*c);
  };
  walk(root);
  return out;
}

// Runs the field's input handler as if the text had been typed and unwraps the message it returns.
// The app stays as it was until that message is given to update.
Message typed(const TextInputNode& input, const std::string& text) {
  return ui::detail::take<Message>(input.on_input(text));
}

// The result is in milliseconds. std::get throws if the clock command is anything other than
// SetLength, so a wrong command fails the test.
std::int64_t length_sent(const Message& m) {
  return std::get<ClockCommand::SetLength>(m.get<Message::ClockControl>().command.value).ms;
}

// The layer keeps its length in seconds, while the clock state and SetLength use milliseconds: 300
// here is 300'000 there.
media::Layer countdown(std::string field, float seconds) {
  media::Layer l = clock_face(std::move(field));
  auto& clock = std::get<media::kind::Clock>(l.kind);
  clock.mode = media::ClockMode::CountDown;
  clock.duration = seconds;
  return l;
}

class PlayoutViewTest : public TitlesTest {};

TEST_F(PlayoutViewTest, StepButtonsOnlyForAWhole64BitNumber) {
  App app = make_app();
  app.tmpl = with_layers({text("n", "")});
  struct Case {
    const char* value;
    bool steps;
  };
  // The accepted range ends exactly at the 64-bit limits: -9223372036854775808 still gets buttons,
  // and 9223372036854775808, one above the largest value, does not.
  for (const Case c :
       {Case{" 42 ", true}, Case{"+7", true}, Case{"-9223372036854775808", true}, Case{"4.2", false},
        Case{"-", false}, Case{"", false}, Case{"9223372036854775808", false}}) {
    app.values["n"] = c.value;
    const auto panel = playout::view(app);
    // The label uses the minus sign U+2212 and not a hyphen, and the search text has to match it.
    EXPECT_EQ(ui::inspect::press(panel, "\u22121").has_value(), c.steps) << c.value;
    // Without the buttons press returns an empty result, which must not be dereferenced below.
    if (!c.steps) continue;
    EXPECT_EQ(ui::inspect::press(panel, "+1")->get<Message::StepValue>().step, 1);
    EXPECT_EQ(ui::inspect::press(panel, "0")->get<Message::StepValue>().step, 0);
  }
  // The value left by the last case has no step buttons, yet its text field is still there and
  // takes free text. The temporary panel lives until the end of this statement, long enough for
  // the handler to run.
  const auto edited = typed(*inputs(playout::view(app).node()).at(0), "Anything at all");
  EXPECT_EQ(edited.get<Message::SetValue>().text, "Anything at all");
}

TEST_F(PlayoutViewTest, ACountDownLengthRowSendsMinutesAndSecondsAsMilliseconds) {
  App app = make_app();
  app.tmpl = with_layers({countdown("c", 300)});
  playout::sync_values(app);
  const auto panel = playout::view(app);
  const auto fields = inputs(panel.node());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0]->value, "5");
  EXPECT_EQ(fields[1]->value, "00");
  // Each field sends the full length, made from its own text and the other field's value. With
  // 5:00 shown, 7 minutes give 7 * 60'000 = 420'000, and 75 seconds give 300'000 + 59'000 =
  // 359'000.
  EXPECT_EQ(length_sent(typed(*fields[0], "7")), 420'000);
  EXPECT_EQ(length_sent(typed(*fields[1], "75")), 359'000) << "typed seconds held to 59";
  EXPECT_EQ(length_sent(typed(*fields[1], "-5")), 300'000) << "and to 0";
  EXPECT_EQ(length_sent(typed(*fields[0], "x")), 0) << "a letter counts as 0 minutes";
  EXPECT_EQ(length_sent(typed(*fields[0], "-3")), -180'000) << "negative minutes are sent as they are";
  EXPECT_EQ(length_sent(typed(*fields[0], "9223372036854775807")), std::numeric_limits<std::int64_t>::max())
      << "saturates instead of overflowing";

  // `reads_as` takes the typed text and the value the panel would show, and tells whether the
  // first stands for the second. This lets a field keep the user's own spelling.
  EXPECT_TRUE(fields[0]->reads_as("-3", "0")) << "typing \"-3\" stays: it is stored as 0";
  EXPECT_TRUE(fields[0]->reads_as(" 7", "7"));
  EXPECT_FALSE(fields[0]->reads_as("7", "5"));

  media::ClockState state;
  // 605'700 ms are 605 whole seconds, so 10 minutes and 5 seconds; the remaining 0.7 s is cut off
  // and not rounded. This state differs from the layer's own 300 s, so the panel must take its
  // numbers from the stored value.
  state.duration = 605'700;
  app.values["c"] = state.to_value();
  const auto longer = inputs(playout::view(app).node());
  EXPECT_EQ(longer[0]->value, "10");
  EXPECT_EQ(longer[1]->value, "05");
}

TEST_F(PlayoutViewTest, ClockButtonsFollowTheModeAndTheRunningState) {
  App app = make_app();
  app.tmpl = with_layers({clock_face("up"), countdown("down", 60)});
  playout::sync_values(app);
  // With one clock running and the other stopped, the field in each button's message tells which
  // clock the button belongs to.
  update(app, Message::ClockControl{"up", ClockCommand{ClockCommand::Start{}}});
  const auto panel = playout::view(app);
  const auto stop = ui::inspect::press(panel, "Stop");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->get<Message::ClockControl>().field, "up");
  const auto start = ui::inspect::press(panel, "Start");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->get<Message::ClockControl>().field, "down");
  EXPECT_EQ(inputs(panel.node()).size(), 2u) << "a length row for the count-down only";

  // Neither mode has a run that could be started or stopped. The clock "up" is still stored as
  // running here, so this also shows that the mode decides before the stored state does. Both
  // layers change together because a button left on either would be found.
  for (const auto mode : {media::ClockMode::TimeOfDay, media::ClockMode::CountdownTo}) {
    std::get<media::kind::Clock>(app.tmpl.layers[0].kind).mode = mode;
    std::get<media::kind::Clock>(app.tmpl.layers[1].kind).mode = mode;
    const auto plain = playout::view(app);
    EXPECT_FALSE(ui::inspect::press(plain, "Start") || ui::inspect::press(plain, "Stop") ||
                 ui::inspect::press(plain, "Reset"));
  }
}

TEST_F(PlayoutViewTest, TheTailCopiesTheAddressAndShowsTheServerError) {
  App app = make_app();
  app.tmpl = with_layers({});
  auto panel = playout::view(app);
  EXPECT_TRUE(
      ui::inspect::find_text(panel.node(),
                             "This template has no editable fields. Give a text layer a field name to "
                             "fill it in here."));
  const auto copy = ui::inspect::press(panel, "Copy");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->get<Message::CopyText>().text, "http://127.0.0.1:8089/api/title/current");
  EXPECT_FALSE(ui::inspect::find_text(panel.node(), "Live link could not start: Address already in use"));

  app.server_error = "Address already in use";
  // A panel is built from the app as it is at that moment, so the new error shows only after
  // another call to view.
  panel = playout::view(app);
  const auto* error =
      ui::inspect::find_text(panel.node(), "Live link could not start: Address already in use");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->color, ui::Color::hex(0xE0303A));
}

TEST_F(PlayoutViewTest, AValueTypedInThePanelReachesTheOnAirDocumentAfterATake) {
  App app = make_app();
  app.tmpl = with_layers({text("Name", "Own")});
  playout::sync_values(app);
  // The text takes the user's route: the field's handler makes the message, update stores the
  // value, and the take below puts the title on air.
  update(app, typed(*inputs(playout::view(app).node()).at(0), "Typed in the panel"));
  update(app, Message::TakeToggle{});
  const auto document = on_air_document(*app.live);
  ASSERT_TRUE(document);
  // The search covers the complete values object in its exact spelling, so a second field, a
  // changed capital or added spaces would make it fail.
  EXPECT_NE(document->find(R"("values":{"Name":"Typed in the panel"})"), std::string::npos) << *document;
}

}  // namespace
}  // namespace zelvan::titles::testing
