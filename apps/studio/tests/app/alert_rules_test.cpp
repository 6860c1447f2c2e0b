// The alert rules over the studio record as the refresh leaves it: on air, the peak and its
// thresholds, the fixed order, ages carried over, the toast and the texts' language.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/alerts/update.hpp"
#include "view_probe.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

class AlertRules : public ::testing::Test {
 protected:
  AlertRules() {
    s.services.clock = clock.clock();
    s.last_sound = clock.now();
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& alert : s.alerts) out.push_back(alert.key);
    return out;
  }
  void fail_input(std::uint64_t id, std::string name) {
    InputInfo input;
    input.id = id;
    input.config.name = std::move(name);
    input.error = "device busy";
    s.inputs.push_back(std::move(input));
  }
  void fail_output() {
    OutputInfo output;
    output.id = 9;
    output.status = media::OutputStatus::failed({"output.err.other", "disk full"});
    s.outputs.push_back(std::move(output));
  }

  ManualClock clock;
  Studio s;
};

TEST_F(AlertRules, PeakAboveThreeThousandthsIsSoundAndFromPointNineNineClips) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Levels master;
    bool sound, clip;
  };
  for (const Case& c : {Case{{0.003f, 0.003f}, false, false}, Case{{0.0f, 0.0031f}, true, false},
                        Case{{nan, 0.5f}, true, false}, Case{{nan, nan}, false, false},
                        Case{{0.9899f, 0.0f}, true, false}, Case{{0.0f, 0.99f}, true, true},
                        Case{{1.0f, nan}, true, true}}) {
    const auto before = clock.now();
    s.last_sound = before;
    clock.advance(1s);
    s.engine_state.master_level = c.master;
    alerts::evaluate(s);
    EXPECT_EQ(s.last_sound != before, c.sound) << c.master.first << " " << c.master.second;
    EXPECT_EQ(keys() == std::vector<std::string>{"clip"}, c.clip) << c.master.first << " " << c.master.second;
  }
}

TEST_F(AlertRules, OffAirOnlyClipOutputAndInputAreRaisedAndLateFramesCountAsReported) {
  clock.advance(60s);
  s.engine_state.ftb = true;
  s.engine_state.master_level = {1.0f, 1.0f};
  s.stats.late_frames = 5;
  fail_output();
  fail_input(1, "Camera");
  // Per-input recordings and extra outputs are not on air.
  s.dazeraredid = {7};
  s.extras[Extra::LiveLan] = 8;
  alerts::evaluate(s);
  EXPECT_EQ(keys(), (std::vector<std::string>{"clip", "output", "input"}));
  EXPECT_EQ(s.late_reported, 5u);

  s.recording = 3;
  alerts::evaluate(s);
  EXPECT_EQ(keys(), (std::vector<std::string>{"clip", "ftb", "output", "input"}));  // the old late frames stay quiet
  s.stats.late_frames = 6;
  s.engine_state.master_level = {0.0f, 0.0f};
  clock.advance(9s);
  alerts::evaluate(s);
  EXPECT_EQ(keys(), (std::vector<std::string>{"silence", "ftb", "late", "output", "input"}));
  EXPECT_EQ(s.late_reported, 6u);
  s.recording.reset();
  s.streams = {4};  // a stream is on air too
  alerts::evaluate(s);
  EXPECT_EQ(keys(), (std::vector<std::string>{"silence", "ftb", "output", "input"}));
}

TEST_F(AlertRules, SilenceCountsStrictlyOverEightSecondsFromTheLastSound) {
  s.engine_state.master_level = {0.5f, 0.5f};
  alerts::evaluate(s);
  s.engine_state.master_level = {0.0f, 0.0f};
  clock.advance(30s);
  alerts::evaluate(s);  // a long silence off air
  EXPECT_TRUE(s.alerts.empty());
  s.streams = {4};
  alerts::evaluate(s);  // the first evaluation on air
  EXPECT_EQ(keys(), std::vector<std::string>{"silence"});

  s.engine_state.master_level = {0.2f, 0.0f};
  alerts::evaluate(s);
  EXPECT_TRUE(s.alerts.empty());
  s.engine_state.master_level = {0.0f, 0.0f};
  clock.advance(8s);
  alerts::evaluate(s);
  EXPECT_TRUE(s.alerts.empty());
  clock.advance(1ns);
  alerts::evaluate(s);
  EXPECT_EQ(keys(), std::vector<std::string>{"silence"});
}

TEST_F(AlertRules, AlertsKeepTheirSinceAndTheToastShowsTheLastWhenTheListGrows) {
  const auto t0 = clock.now();
  fail_input(1, "Camera");
  alerts::evaluate(s);
  ASSERT_EQ(s.alerts.size(), 1u);
  EXPECT_EQ(s.alerts[0].since, t0);
  EXPECT_EQ(s.toast, "⚠ " + s.alerts[0].text);

  s.toast.reset();
  clock.advance(5s);
  s.engine_state.master_level = {1.0f, 1.0f};
  alerts::evaluate(s);
  ASSERT_EQ(keys(), (std::vector<std::string>{"clip", "input"}));
  EXPECT_EQ(s.alerts[0].since, t0 + 5s);
  EXPECT_EQ(s.alerts[1].since, t0);
  // The last of the list, not the new one.
  EXPECT_EQ(s.toast, "⚠ " + s.alerts[1].text);
  EXPECT_EQ(s.toast_at, t0 + 5s);

  s.toast.reset();
  clock.advance(5s);
  alerts::evaluate(s);  // same list
  s.engine_state.master_level = {0.5f, 0.5f};
  alerts::evaluate(s);  // shorter
  EXPECT_FALSE(s.toast);
  EXPECT_EQ(keys(), std::vector<std::string>{"input"});
  EXPECT_EQ(s.alerts[0].since, t0);

  // A condition that comes back starts its age again.
  clock.advance(1s);
  s.engine_state.master_level = {1.0f, 1.0f};
  alerts::evaluate(s);
  EXPECT_EQ(s.alerts[0].since, t0 + 11s);
}

TEST_F(AlertRules, NoToastWhileTheAlertsTabIsShown) {
  s.side_panel = SidePanel::Alerts;
  fail_output();
  alerts::evaluate(s);
  EXPECT_EQ(keys(), std::vector<std::string>{"output"});
  EXPECT_FALSE(s.toast);
}

TEST_F(AlertRules, TwoFailingInputsGiveOneAlertNamingTheFirst) {
  InputInfo fine;
  fine.id = 1;
  s.inputs.push_back(fine);
  fail_input(2, "Desk camera");
  fail_input(3, "Side camera");
  alerts::evaluate(s);
  ASSERT_EQ(keys(), std::vector<std::string>{"input"});
  EXPECT_EQ(s.alerts[0].text, i18n::tf("studio.alert.input_error", {{"name", "Desk camera"}}));
  EXPECT_NE(s.alerts[0].text.find("Desk camera"), std::string::npos);
}

TEST_F(AlertRules, TextsFollowTheLanguageAtEachEvaluation) {
  fail_output();
  alerts::evaluate(s);
  EXPECT_EQ(s.alerts[0].text, "A recording or stream stopped with an error.");
  const InLanguage hebrew("he");
  alerts::evaluate(s);
  EXPECT_EQ(s.alerts[0].text, i18n::t("studio.alert.output_failed"));
  EXPECT_NE(s.alerts[0].text, "A recording or stream stopped with an error.");
}

}  // namespace
}  // namespace zelvan::studio::testing
