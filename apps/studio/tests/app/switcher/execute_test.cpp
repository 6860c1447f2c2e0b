// Actions from shortcuts, MIDI, the remote control and triggers, through `execute` and
// the tick that drains them.
#include <gtest/gtest.h>

#include "app/studio_fixture.hpp"
#include "app/switcher/update.hpp"

namespace zelvan::studio::testing {
namespace {

class Execute : public StudioTest {
 protected:
  // execute returns a task with what is left to do for the interface. Running it at once means the
  // whole action is done when this returns.
  void run(const Action& action) { services.run(execute(*studio, action)); }
  MixerState mixer_state() const { return studio->engine->mixer_state(); }
  // Counts from one as the actions do, so input(2) is inputs[1]. It reads the studio's list, which
  // lags behind the engine until a refresh.
  std::uint64_t input(std::size_t n) const { return studio->inputs.at(n - 1).id; }
};

TEST_F(Execute, InputNumbersAreCountedInTheEnginesOwnList) {
  Studio& s = start();
  // The engine now has three inputs and the studio's list still two, so Preview{3} can only work
  // if the number is looked up in the engine.
  const auto added = s.engine->add_input(s.engine->input_configs().back());  // not refreshed yet
  run(Action::Preview{3});
  EXPECT_EQ(mixer_state().preview, added);

  // Zero, the first number past the three inputs and one far beyond are ignored, not clamped to
  // the nearest input. The preview stays as it was and nothing starts.
  for (const auto n : {std::uint64_t{0}, std::uint64_t{4}, std::uint64_t{1000}}) {
    run(Action::Preview{n});
    run(Action::QuickPlay{n});
    run(Action::OverlayToggle{1, n});
    EXPECT_EQ(mixer_state().preview, added) << n;
    EXPECT_FALSE(mixer_state().transition) << n;
    EXPECT_FALSE(mixer_state().overlays[0].input) << n;
  }
}

TEST_F(Execute, SlotNumbersCountFromOneAndZeroIsTheFirst) {
  start();
  // Slots 0 and 1 both mean overlays[0], and slot 3 means overlays[2].
  run(Action::OverlayToggle{0, 2});
  EXPECT_EQ(mixer_state().overlays[0].input, input(2));
  run(Action::OverlayToggle{3, 1});
  EXPECT_EQ(mixer_state().overlays[2].input, input(1));
  run(Action::OverlayOff{3});
  EXPECT_FALSE(mixer_state().overlays[2].on);
  EXPECT_TRUE(mixer_state().overlays[0].on);
}

TEST_F(Execute, StingerNumbersBecomeSlotIndexes) {
  Studio& s = start();
  // Both slots hold the same clip, so only the slot index tells which one was played.
  for (std::size_t slot : {0u, 1u}) s.engine->set_stinger(slot, StingerConfig{"/clips/s.webm", 0.5f});
  run(Action::Stinger{2});
  ASSERT_TRUE(mixer_state().stinger);
  EXPECT_EQ(mixer_state().stinger->slot, 1u);

  s.engine->set_stinger(1, std::nullopt);
  mix();
  run(Action::Preview{2});
  run(Action::Stinger{0});
  ASSERT_TRUE(mixer_state().stinger);
  EXPECT_EQ(mixer_state().stinger->slot, 0u);
}

TEST_F(Execute, TheRemoteQueueIsDrainedInOrderWhileTheServerRuns) {
  Studio& s = start();
  // A fresh server with an empty queue. The order of the two actions shows in the result: Cut
  // before Preview would put input 1 on air instead of input 2.
  s.remote.emplace();
  s.remote->actions->send(Action::Preview{2});
  s.remote->actions->send(Action::Cut{});
  send(Message::Tick{});
  EXPECT_EQ(mixer_state().program, input(2));
  EXPECT_TRUE(s.remote->actions->drain().empty());
}

TEST_F(Execute, OnlyTheFirstMidiBindingOfANameRuns) {
  Studio& s = start();
  // Had both bindings run, the picture would also be fading to black. The cut alone puts input 1,
  // the preview since the start, on air.
  s.settings.midi = {{"note 1 60", Action::Cut{}}, {"note 1 60", Action::FadeToBlack{}}};
  s.midi_events->send("note 1 60");
  send(Message::Tick{});
  EXPECT_EQ(mixer_state().program, input(1));
  EXPECT_FALSE(mixer_state().ftb);
  EXPECT_EQ(s.last_midi, "note 1 60");
}

TEST_F(Execute, TriggersRunForTheirMomentAndEventsOfRemovedInputsAreDropped) {
  Studio& s = start();
  auto color = s.inputs[1].config;
  color.triggers.on_live = {Action::OverlayToggle{1, 1}, Action::FadeToBlack{}};
  color.triggers.on_off = {Action::MasterMute{}};
  s.engine->update_input(input(2), color);
  send(Message::Tick{});

  send(Message::Preview{input(2)});
  send(Message::Cut{});
  // The mixer step notices the change on air and queues the event; the Tick after it runs the
  // input's actions. Without the step the Tick would find nothing to run.
  mix();
  send(Message::Tick{});
  EXPECT_EQ(mixer_state().overlays[0].input, input(1));
  EXPECT_TRUE(mixer_state().ftb);
  EXPECT_FALSE(mixer_state().master_mute);

  const auto color_id = input(2);
  send(Message::Preview{input(1)});
  send(Message::Cut{});
  mix();
  s.engine->remove_input(color_id);  // its Off event is queued already
  send(Message::Tick{});
  // The input's on_off action is a master mute, so staying unmuted proves that the queued event
  // was dropped with its input.
  EXPECT_FALSE(mixer_state().master_mute);
}

}  // namespace
}  // namespace zelvan::studio::testing
