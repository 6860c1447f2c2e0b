// The interface script: parsing, the vocabulary, waits and the timing of steps.
#include <gtest/gtest.h>

#include "app/script/script.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

// Pieces are split at semicolons and trimmed of spaces, tabs and newlines; what is then empty is
// no step.
TEST(Script, StepsAreTrimmedAndEmptyPiecesDropped) {
  EXPECT_EQ(parse_script(" cut ;; auto ;"), (std::vector<std::string>{"cut", "auto"}));
  EXPECT_EQ(parse_script("\tquit\n"), std::vector<std::string>{"quit"});
  EXPECT_TRUE(parse_script(" ; ;").empty());
  // A byte that is not UTF-8 voids the whole script: even the good "cut" before it is dropped.
  EXPECT_TRUE(parse_script("cut;\xff").empty());
}

// The length counts only if all that follows "wait" is a number, with at most one plus sign before
// it. Anything else falls back to 5 seconds, and so does a number too big for 64 bits:
// 18446744073709551615 is the largest that fits, and one more gives 5.
TEST(Script, WaitLengths) {
  struct Case {
    std::string_view step;
    std::uint64_t seconds;
  };
  for (const auto& c : {Case{"wait10", 10}, Case{"wait+10", 10}, Case{"wait0", 0}, Case{"wait", 5}, Case{"wait 10", 5},
                        Case{"wait-1", 5}, Case{"wait+", 5}, Case{"wait++1", 5}, Case{"waitx", 5}, Case{"wait10s", 5},
                        Case{"wait18446744073709551615", 18446744073709551615u},
                        Case{"wait18446744073709551616", 5}})
    EXPECT_EQ(wait_seconds(c.step), c.seconds) << c.step;
}

TEST(Script, HugeWaitSaturatesTheDueTime) {
  const auto now = std::chrono::steady_clock::time_point(1000s);
  EXPECT_EQ(saturating_add(now, 10), now + 10s);
  EXPECT_EQ(saturating_add(now, ~std::uint64_t{0}), std::chrono::steady_clock::time_point::max());
  // This wait alone still fits a signed 64-bit count of nanoseconds, which ends near
  // 9,223,372,036.85 s, but added to the 1000 s of now it does not. The sum must be checked, not
  // just the wait.
  EXPECT_EQ(saturating_add(now, 9'223'372'036), std::chrono::steady_clock::time_point::max());
}

TEST_F(StudioTest, WordsBuildTheirMessages) {
  Studio& s = start();
  struct Case {
    std::string_view word;
    std::string message;
  };
  // Read from the running studio, because edit_first and preview_last name whichever inputs stand
  // first and last.
  const std::string last = std::to_string(s.inputs.back().id), first = std::to_string(s.inputs.front().id);
  const Case cases[] = {
      {"cut", "Cut"}, {"auto", "Auto"}, {"camera", "AddKindChosen(Camera)"}, {"mic", "AddKindChosen(Microphone)"},
      {"open_add", "OpenAddInput"}, {"close", "CloseDialog"}, {"settings", "OpenSettings"},
      {"stab_outputs", "SettingsTabChosen(Outputs)"}, {"stab_stingers", "SettingsTabChosen(Stingers)"},
      {"stab_remote", "SettingsTabChosen(Remote)"}, {"stab_shortcuts", "SettingsTabChosen(Shortcuts)"},
      {"edit_first", "Edit(" + first + ")"}, {"tab_picture", "EditTabChosen(Picture)"},
      {"tab_sound", "EditTabChosen(Sound)"}, {"tab_layers", "EditTabChosen(Layers)"},
      {"tab_triggers", "EditTabChosen(Triggers)"}, {"preview_last", "Preview(" + last + ")"},
      {"side_buses", "SidePanel(Buses)"}, {"side_scopes", "SidePanel(Scopes)"}, {"side_alerts", "SidePanel(Alerts)"},
      {"headphones", "Headphones(true)"}, {"record", "ToggleRecord"}, {"stream", "ToggleStream"},
      {"dazeraredid", "ToggleDazerAredid"}, {"livelan", "ToggleExtra(LiveLan)"},
      {"window_program", "OpenWindow(Program)"}, {"window_multiview", "OpenWindow(MultiView)"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(is_script_word(c.word)) << c.word;
    // The message is only built and compared as text, never sent, so no row changes the studio for
    // the next.
    const auto message = script_message(s, c.word);
    ASSERT_TRUE(message) << c.word;
    EXPECT_EQ(debug_text(*message), c.message);
  }
  // quit and waits are steps but not words of this vocabulary. Words match exactly, in lower case
  // and without spaces; trimming is left to parse_script().
  for (const auto word : {"quit", "wait1", "CUT", "Cut", "cut "}) EXPECT_FALSE(is_script_word(word)) << word;

  EXPECT_FALSE(script_message(s, "first_device"));  // no add-input dialog
  s.dialog = Dialog::AddInput{};
  EXPECT_FALSE(script_message(s, "first_device"));  // no devices
  // With two devices listed, the first is the one named.
  s.dialog = Dialog::AddInput{{"Cam A", "Cam B"}, "", {}, true, AddKind::Camera};
  EXPECT_EQ(debug_text(*script_message(s, "first_device")), "AddDevice(\"Cam A\")");
  // With no inputs left there is no id to put in the message, so none is made.
  s.inputs.clear();
  EXPECT_FALSE(script_message(s, "edit_first"));
  EXPECT_FALSE(script_message(s, "preview_last"));
}

TEST_F(StudioTest, StepsRunTwoSecondsApartAfterThreeAndWaitsReplaceTheGap) {
  env().set("ZELVAN_UI_SCRIPT", "side_buses;wait10;side_alerts;BOGUS;side_scopes");
  Studio& s = start();
  const auto t0 = clock.now();
  // Made after start(), so the log compared at the end holds only what the script wrote.
  LogCapture log;
  // Takes a time counted from t0 and moves the clock by the difference, so the calls below must go
  // forward in time. Each call runs the script once.
  const auto at = [&](std::chrono::nanoseconds after) {
    clock.advance(t0 + after - clock.now());
    services.run(run_script(s));
  };
  at(3s - 1ns);
  EXPECT_EQ(s.script.size(), 5u);
  at(3s);
  EXPECT_EQ(s.side_panel, SidePanel::Buses);
  at(5s);  // wait10
  // The wait is read at 5 s and the next step falls due at 5 + 10 = 15 s, not 5 + 2 + 10: the wait
  // takes the place of the usual gap.
  EXPECT_EQ(s.script_due, t0 + 15s);
  at(15s - 1ns);
  EXPECT_EQ(s.side_panel, SidePanel::Buses);
  at(15s);
  EXPECT_EQ(s.side_panel, SidePanel::Alerts);
  // An unknown step is logged and skipped, but it still takes its two seconds, so side_scopes
  // comes at 19 s.
  at(17s);  // BOGUS
  at(19s);
  EXPECT_EQ(s.side_panel, SidePanel::Scopes);
  EXPECT_TRUE(s.script.empty());
  // A call long after the last step must add nothing to the log.
  at(60s);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"info script step: side_buses", "info script step: wait10",
                                                   "info script step: side_alerts", "info script step: BOGUS",
                                                   "warning unknown script step BOGUS",
                                                   "info script step: side_scopes"}));
}

TEST_F(StudioTest, StepsRunOnTheTickAndABlockedTickIsLogged) {
  env().set("ZELVAN_UI_SCRIPT", "side_scopes");
  Studio& s = start();
  LogCapture log;
  // Half a second is too short to count as blocked and too early for the script, so this tick logs
  // nothing.
  clock.advance(500ms);
  send(Message::Tick{});
  EXPECT_EQ(s.ticks, 1u);
  EXPECT_EQ(s.last_tick, clock.now());
  EXPECT_TRUE(log.lines().empty());
  // Brings the total to 3 s, when the script's first step is due, and makes the gap since the last
  // tick 2.5 s.
  clock.advance(2500ms);
  send(Message::Tick{});
  EXPECT_EQ(s.ticks, 2u);
  EXPECT_EQ(s.side_panel, SidePanel::Scopes);
  // The first line, so the warning comes before the step that the same tick runs.
  EXPECT_EQ(log.lines().front(), "warning UI was blocked for 2.5s");
}

TEST_F(StudioTest, WordsWithNothingToNameOnlyLogTheirStep) {
  env().set("ZELVAN_UI_SCRIPT", "first_device;tab_sound");
  Studio& s = start();
  LogCapture log;
  // No add-input dialog is open, so first_device yields no message. As a known word it must not be
  // logged as an unknown step.
  clock.advance(3s);
  services.run(run_script(s));
  clock.advance(2s);
  services.run(run_script(s));  // no edit dialog: the message is sent and changes nothing
  EXPECT_FALSE(s.dialog);
  // Neither step may reach the services.
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"info script step: first_device", "info script step: tab_sound"}));
}

TEST_F(StudioTest, QuitListsTheInputsAndEndsTheProgram) {
  env().set("ZELVAN_UI_SCRIPT", "quit;cut");
  Studio& s = start();
  LogCapture log;
  clock.advance(3s);
  // One run takes the quit step, which logs the inputs and asks the services to exit; the cut
  // behind it leaves no line.
  services.run(run_script(s));
  EXPECT_EQ(services.calls, std::vector<std::string>{"exit"});
  // The list is compared as whole text, so a change to the inputs the studio starts with changes
  // this line too.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "info script step: quit",
                             "info script done: inputs=[(\"Test pattern\", false, (0.0, 0.0)), (\"Colour\", false, (0.0, 0.0))]"}));
}

}  // namespace
}  // namespace zelvan::studio::testing
