/*
 * Sends the switching and sound messages to the studio and checks what arrives in the engine, and
 * in some cases the saved settings, the toast and the studio's own T-bar. A message takes effect
 * at once, but a transition advances only when mix() moves the clock and steps the mixer. The
 * headphone cases call refresh() between messages, because the studio works from its copy of the
 * engine's state and would otherwise decide on an old one.
 */
#include <gtest/gtest.h>

#include "app/settings/file.hpp"
#include "app/studio_fixture.hpp"
#include "app/switcher/update.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;

class SwitchingMessages : public StudioTest {
 protected:
  MixerState mixer_state() const { return studio->engine->mixer_state(); }
  std::uint64_t input(std::size_t n) const { return studio->inputs.at(n - 1).id; }
  // A Tick brings the studio's copy of the engine's state up to date; it does not move the clock.
  void refresh() { send(Message::Tick{}); }
};

TEST(TransitionDuration, WholeSecondsAndTheNanosecondsBeyond) {
  EXPECT_EQ(switcher::transition_duration(1500), 1s + 500'000'000ns);
  EXPECT_EQ(switcher::transition_duration(0), 0ns);
  EXPECT_EQ(switcher::transition_duration(999), 999'000'000ns);
  // The largest 32-bit value: 4,294,967 whole seconds and 295 ms over. Multiplying the
  // milliseconds by a million in 32 bits would overflow long before this.
  EXPECT_EQ(switcher::transition_duration(4'294'967'295u), 4'294'967s + 295'000'000ns);
}

TEST_F(SwitchingMessages, AutoRunsForTheChosenDuration) {
  Studio& s = start();
  send(Message::SetTransition{TransitionKind::Wipe});
  send(Message::SetTransitionMs{1500});
  send(Message::Auto{});
  ASSERT_TRUE(mixer_state().transition);
  EXPECT_EQ(mixer_state().transition->kind, TransitionKind::Wipe);
  for (int i = 0; i < 44; ++i) mix();  // 1.467 s
  EXPECT_TRUE(mixer_state().transition);
  // Forty-five periods of 33,333,333 ns come to 1.499999985 s, just short of the 1.5 s chosen, so
  // a second step is needed to pass the end.
  mix();
  mix();
  EXPECT_FALSE(mixer_state().transition);
  EXPECT_EQ(mixer_state().program, input(1));

  const auto saved = load_settings(settings_file()).settings;
  EXPECT_EQ(saved.transition, TransitionKind::Wipe);
  EXPECT_EQ(saved.transition_ms, 1500u);
  EXPECT_EQ(s.settings.transition_ms, 1500u);
}

TEST_F(SwitchingMessages, QuickPlayTransitionsEvenWhenThePreviewIsRefused) {
  Studio& s = start();
  InputConfig mic;
  mic.name = "Mic";
  // A microphone is refused as a preview, so input 1 stays there and the transition goes to it.
  mic.kind = media::SourceKind::Microphone{};
  const auto mic_id = s.engine->add_input(mic);
  send(Message::QuickPlay{mic_id});
  const auto mixer = mixer_state();
  EXPECT_EQ(mixer.preview, input(1));
  ASSERT_TRUE(mixer.transition);
  EXPECT_EQ(mixer.transition->to, input(1));
}

TEST_F(SwitchingMessages, CutFinishesARunningTransition) {
  start();
  send(Message::Auto{});
  // One step leaves the transition far from its end, so it is the cut that completes it and puts
  // its target on air.
  mix();
  send(Message::Cut{});
  EXPECT_FALSE(mixer_state().transition);
  EXPECT_EQ(mixer_state().program, input(1));
}

TEST_F(SwitchingMessages, TheTBarReturnsToTheBottomOnlyWhenLetGoAtAnEnd) {
  Studio& s = start();
  struct Case {
    float position;
    float after_release;
  };
  // 0.999 itself already counts as the top, so letting go there returns the bar to 0, as do 0.9995
  // and 0.0005. At 0.5 the bar stays where it was left.
  for (const auto c : {Case{0.9995f, 0.0f}, Case{0.5f, 0.5f}, Case{0.0005f, 0.0f}, Case{0.999f, 0.0f}}) {
    send(Message::TBar{c.position});
    EXPECT_EQ(s.tbar, c.position);
    // Read between the move and the release, so that the last check sees only what the release
    // does to the engine.
    const auto engine_tbar = mixer_state().tbar;
    send(Message::TBarReleased{});
    EXPECT_EQ(s.tbar, c.after_release) << c.position;
    EXPECT_EQ(mixer_state().tbar, engine_tbar) << "the engine is not told of the release";
  }
}

TEST_F(SwitchingMessages, SoloTogglesBetweenTheInputAndTheMasterWithTheHeadphonesOn) {
  start();
  send(Message::Solo{input(2)});
  // The second Solo is a toggle decided from the studio's copy, which must know of the first one
  // by then.
  refresh();
  EXPECT_EQ(mixer_state().headphones_source, MonitorSource(MonitorSource::Solo{input(2)}));
  EXPECT_TRUE(mixer_state().headphones_on);
  send(Message::Solo{input(2)});
  refresh();
  EXPECT_EQ(mixer_state().headphones_source, MonitorSource(MonitorSource::Master{}));
  EXPECT_TRUE(mixer_state().headphones_on);
}

TEST_F(SwitchingMessages, ChoosingAHeadphoneSourceTurnsThemOnAndVolumeKeepsTheRest) {
  start();
  // Setting a volume does not switch the headphones on, but choosing a source does, and the 0.3
  // must survive that choice.
  send(Message::HeadphonesVolume{0.3f});
  refresh();
  EXPECT_FALSE(mixer_state().headphones_on);
  send(Message::HeadphonesSource{MonitorSource::Bus{2}});
  refresh();
  const auto mixer = mixer_state();
  EXPECT_TRUE(mixer.headphones_on);
  EXPECT_EQ(mixer.headphones_source, MonitorSource(MonitorSource::Bus{2}));
  EXPECT_FLOAT_EQ(mixer.headphones_volume, 0.3f);
}

TEST_F(SwitchingMessages, AHeadphoneFeedThatCannotStartToastsExceptForVolumeChanges) {
  Studio& s = start();
  media->fail_next_headphones("no sound card");
  send(Message::HeadphonesVolume{0.5f});  // off: nothing is started
  // Set up again so that the next start fails whether or not the earlier failure is still pending.
  media->fail_next_headphones("no sound card");
  send(Message::Headphones{true});
  ASSERT_TRUE(s.toast);
  EXPECT_NE(s.toast->find("Output stopped: "), std::string::npos) << *s.toast;

  // Cleared so that the next check can only be met by a new toast.
  s.toast.reset();
  refresh();
  media->fail_next_headphones("no sound card");
  send(Message::HeadphonesSource{MonitorSource::Master{}});
  EXPECT_TRUE(s.toast);
  s.toast.reset();
  refresh();
  s.engine_state.headphones_on = true;  // as if it ran when the slider moved
  media->fail_next_headphones("no sound card");
  // The flag set above takes this past the case where the headphones are off. The same failure
  // that gave a toast for a new source stays silent here.
  send(Message::HeadphonesVolume{0.2f});
  EXPECT_FALSE(s.toast);
}

TEST_F(SwitchingMessages, EachControlReachesTheEngine) {
  Studio& s = start();
  // These messages carry slot indexes from zero, so 1 is overlays[1]. The actions of shortcuts and
  // MIDI count from one instead.
  send(Message::Overlay{1, input(2)});
  send(Message::Ftb{});
  send(Message::MasterMute{});
  send(Message::MasterVolume{0.4f});
  send(Message::BusVolume{3, 0.7f});
  send(Message::BusMute{3});
  // Mute and AudioFollow are toggles: the colour input starts unmuted and following the video, so
  // one message each gives muted and not following.
  send(Message::Mute{input(2)});
  send(Message::Volume{input(2), 0.25f});
  send(Message::AudioFollow{input(2)});
  send(Message::Bus{input(2), 2});
  const auto mixer = mixer_state();
  EXPECT_EQ(mixer.overlays[1].input, input(2));
  EXPECT_TRUE(mixer.ftb);
  EXPECT_TRUE(mixer.master_mute);
  EXPECT_FLOAT_EQ(mixer.master_volume, 0.4f);
  EXPECT_FLOAT_EQ(mixer.bus_volume[3], 0.7f);
  EXPECT_TRUE(mixer.bus_mute[3]);
  const auto color = s.engine->input_configs()[1];
  EXPECT_TRUE(color.muted);
  EXPECT_FLOAT_EQ(color.volume, 0.25f);
  EXPECT_FALSE(color.audio_follows_video);
  // Bus 2 is bit 2. Toggling it adds 0b100 to the 0b001 that was there and leaves the first bus
  // on.
  EXPECT_EQ(color.buses, 0b101);
}

}  // namespace
}  // namespace zelvan::studio::testing
