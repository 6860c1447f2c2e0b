// Alerts and the remote state document as the tick runs them on the engine: tone inputs moving
// the master meter, outputs and inputs failing, and what the remote control is handed.
#include <gtest/gtest.h>

#include <cmath>

#include "app/alerts/state_document.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

class AlertsTest : public StudioTest {
 protected:
  // The test pattern (which has a tone) heard on program.
  Studio& start_with_tone() {
    Studio& s = start();
    tone = s.inputs[0].id;
    s.engine->toggle_mute(tone);
    s.engine->set_preview(tone);
    s.engine->transition(TransitionKind::Cut, 0ns);
    return s;
  }
  // Ticks (mixing first, with the tone when asked) until the tick count is a multiple of 15.
  void to_evaluation(bool sound) {
    do {
      if (sound) media->inputs()[0]->feed_tone(1600);
      mix();
      send(Message::Tick{});
    } while (studio->ticks % 15 != 0);
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& alert : studio->alerts) out.push_back(alert.key);
    return out;
  }
  std::uint64_t start_recording() {
    const media::OutputConfig config{64, 36, 30, 1000, 0, media::Encoder::Cpu};
    const auto id = studio->engine->start_output_with(config, media::OutputTarget::Ndi{"rec"}, OutputSource::Program{});
    studio->recording = *id;
    return *id;
  }

  std::uint64_t tone = 0;
};

// An input fader and a master fader whose gains, the squares, multiply to exactly `gain` in
// single precision, the input's from `from` upwards.
std::pair<float, float> faders_for_gain(float gain, float from) {
  for (float v = from; v < 2.0f; v = std::nextafter(v, 2.0f)) {
    const float input = v * v;
    const float m = std::sqrt(gain / input);
    for (const float master : {std::nextafter(m, 0.0f), m, std::nextafter(m, 4.0f)})
      if (input * (master * master) == gain) return {v, master};
  }
  return {0.0f, 0.0f};
}

TEST_F(AlertsTest, ToneIsSoundAndItsEndBecomesSilenceOnAirAfterEightSeconds) {
  Studio& s = start_with_tone();
  start_recording();
  to_evaluation(true);
  EXPECT_FLOAT_EQ(s.engine_state.master_level.first, 0.25f);
  EXPECT_TRUE(s.alerts.empty());
  const auto heard = s.last_sound;
  EXPECT_EQ(heard, clock.now());

  to_evaluation(false);  // 15 more ticks: half a second of quiet
  EXPECT_TRUE(s.alerts.empty());
  EXPECT_EQ(s.last_sound, heard);
  clock.advance(8s);
  to_evaluation(false);
  EXPECT_EQ(keys(), std::vector<std::string>{"silence"});
  EXPECT_EQ(s.alerts[0].since, clock.now());
  EXPECT_EQ(s.toast, "⚠ No sound on air for several seconds.");
}

TEST_F(AlertsTest, MeterAtExactlyTheThresholdsThroughTheEngine) {
  Studio& s = start_with_tone();
  // The tone's peak is 0.25; the two faders make the meter exactly the threshold.
  const auto [quiet_input, quiet_master] = faders_for_gain(0.012f, 0.5f);
  const auto [loud_input, loud_master] = faders_for_gain(3.96f, 1.0f);
  ASSERT_NE(quiet_input, 0.0f);
  ASSERT_NE(loud_input, 0.0f);
  s.engine->set_volume(tone, quiet_input);
  s.engine->set_master_volume(quiet_master);
  clock.advance(1s);
  to_evaluation(true);
  ASSERT_EQ(s.engine_state.master_level.first, 0.003f);
  EXPECT_LT(s.last_sound, clock.now());
  EXPECT_TRUE(s.alerts.empty());
  s.engine->set_volume(tone, loud_input);
  s.engine->set_master_volume(loud_master);
  to_evaluation(true);
  ASSERT_EQ(s.engine_state.master_level.first, 0.99f);
  EXPECT_EQ(s.last_sound, clock.now());
  EXPECT_EQ(keys(), std::vector<std::string>{"clip"});
}

TEST_F(AlertsTest, FailedOutputsAndInputErrorsRaiseOneAlertEach) {
  Studio& s = start();
  const media::OutputConfig config{64, 36, 30, 1000, 0, media::Encoder::Cpu};
  for (const char* name : {"a", "b"})
    ASSERT_TRUE(s.engine->start_output_with(config, media::OutputTarget::Ndi{name}, OutputSource::Program{}));
  for (const auto& probe : media->outputs()) probe->set_status(media::OutputStatus::failed({"output.err.other", "x"}));
  media->inputs()[1]->set_error("Colour broke");
  media->inputs()[0]->set_error("Pattern broke");
  to_evaluation(false);
  EXPECT_EQ(keys(), (std::vector<std::string>{"output", "input"}));
  EXPECT_EQ(s.alerts[1].text, i18n::tf("studio.alert.input_error", {{"name", "Test pattern"}}));
  const auto since = s.alerts[0].since;

  clock.advance(2s);
  media->inputs()[0]->set_error(std::nullopt);
  to_evaluation(false);
  EXPECT_EQ(s.alerts[0].since, since);
  EXPECT_EQ(s.alerts[1].text, i18n::tf("studio.alert.input_error", {{"name", "Colour"}}));
}

// A stream that nobody receives any more stays up and reconnects on its own: the alert stays
// while it is not received, and its return is told once.
TEST_F(AlertsTest, AStreamNobodyReceivesRaisesAnAlertUntilItIsReceivedAgain) {
  Studio& s = start();
  const media::OutputConfig config{64, 36, 30, 1000, 0, media::Encoder::Cpu};
  const auto id = s.engine->start_output_with(config, media::OutputTarget::Stream{"srt://10.0.0.9:9000", ""},
                                              OutputSource::Program{});
  ASSERT_TRUE(id);
  s.streams.push_back(*id);
  media::OutputStatus live(media::OutputStatus::Live);
  media->outputs()[0]->set_status(live);
  to_evaluation(false);
  EXPECT_EQ(std::ranges::count(keys(), "stream"), 0);

  live.received = false;
  media->outputs()[0]->set_status(live);
  to_evaluation(false);
  EXPECT_EQ(std::ranges::count(keys(), "stream"), 1);
  EXPECT_EQ(s.toast, "⚠ " + i18n::t("studio.alert.stream_unreceived"));
  clock.advance(20s);
  to_evaluation(false);
  to_evaluation(false);
  EXPECT_EQ(std::ranges::count(keys(), "stream"), 1);  // stays while nobody receives it
  EXPECT_EQ(s.streams, std::vector<std::uint64_t>{*id});

  live.received = true;
  media->outputs()[0]->set_status(live);
  to_evaluation(false);
  EXPECT_EQ(std::ranges::count(keys(), "stream"), 0);
  EXPECT_EQ(s.toast, i18n::t("studio.alert.stream_received"));
  s.toast.reset();
  to_evaluation(false);
  EXPECT_FALSE(s.toast);  // told once
}

TEST_F(AlertsTest, StateDocumentMatchesTheRemoteFormByteForByte) {
  Studio& s = start();
  s.remote = RemoteCtx{};
  const auto pattern = s.inputs[0].id, colour = s.inputs[1].id;
  s.engine->toggle_mute(pattern);
  s.engine->set_preview(pattern);
  s.engine->transition(TransitionKind::Cut, 0ns);
  s.engine->set_preview(colour);
  s.engine->remove_input(colour);  // nothing left on preview
  do {
    EXPECT_EQ(s.remote->state->get(), "{}");
    mix();
    send(Message::Tick{});
  } while (s.ticks % 15 != 0);
  EXPECT_EQ(s.remote->state->get(),
            R"({"fadeToBlack":false,"inputs":[{"id":1,"mute":false,"name":"Test pattern","number":1}],)"
            R"("overlays":[null,null,null,null,null,null,null,null],"preview":null,"program":1,"recording":false,)"
            R"("stingers":[false,false,false,false,false,false,false,false],"streaming":false})");
}

TEST_F(AlertsTest, PublishedOnlyWhileTheRemoteRunsAndStingerSlotsFollowTheSettings) {
  write("config/zelvan/studio-settings.json", R"({"stingers": [null, {"path": "/clips/s.webm", "cut_point": 0.4}]})");
  Studio& s = start();
  s.remote = RemoteCtx{};
  to_evaluation(false);
  const auto shared = s.remote->state;
  const std::string first = shared->get();
  EXPECT_NE(first.find(R"("stingers":[false,true,false,false,false,false,false,false])"), std::string::npos) << first;

  s.settings.stingers[1].reset();
  to_evaluation(false);
  EXPECT_NE(shared->get().find(R"("stingers":[false,false,false)"), std::string::npos) << shared->get();

  s.remote.reset();
  s.engine->toggle_ftb();
  const std::string before = shared->get();
  to_evaluation(false);
  EXPECT_EQ(shared->get(), before);
}

TEST(StateDocument, IdsOnlyForOverlaysThatAreOnAndBadNamesReplaced) {
  Studio s;
  for (const std::uint64_t id : {std::uint64_t{4}, std::uint64_t{18446744073709551615ull}}) {
    InputInfo input;
    input.id = id;
    input.config.name = id == 4 ? "Cam\xff" "era \"1\"" : "Caméra";
    input.config.muted = id == 4;
    s.inputs.push_back(std::move(input));
  }
  s.engine_state.overlays[0] = {4, true};
  s.engine_state.overlays[1] = {4, false};
  s.engine_state.overlays[2] = {std::nullopt, true};
  s.engine_state.preview = 18446744073709551615ull;
  s.engine_state.ftb = true;
  s.recording = 2;
  s.streams = {3};
  s.settings.stingers = {std::nullopt, StingerConfig{}, std::nullopt};
  EXPECT_EQ(alerts::state_document(s),
            R"({"fadeToBlack":true,"inputs":[{"id":4,"mute":true,"name":"Cam)"
            "\xef\xbf\xbd"
            R"(era \"1\"","number":1},{"id":18446744073709551615,"mute":false,"name":"Caméra","number":2}],)"
            R"("overlays":[4,null,null,null,null,null,null,null],"preview":18446744073709551615,"program":null,)"
            R"("recording":true,"stingers":[false,true,false],"streaming":true})");
}

}  // namespace
}  // namespace zelvan::studio::testing
