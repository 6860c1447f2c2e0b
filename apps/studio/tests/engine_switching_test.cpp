/*
 * Steps the mixer by hand through cuts, timed transitions, the T-bar, stingers, overlays, fade to
 * black, drawing and events. Calls such as transition() and play_stinger() change the mixer state,
 * tick() moves the clock and lets the mixer carry running effects on or finish them, and
 * take_events() empties the queue that ticks fill. Switching begins with `a` on program and `b` on
 * preview, and Stingers adds clips to that setup, so most checks ask whether the two have changed
 * places.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using media::SourceKind;
using Kind = EngineEventKind;

// Two cameras, the first on program and the second on preview, events of the first take drained.
class Switching : public EngineTest {
 protected:
  void SetUp() override {
    a = add(camera("a"));
    b = add(camera("b"));
    // The order matters: adding `a` put it on the empty preview, and this first take leaves it on
    // both program and preview, so `b` can only be previewed afterwards. The tick then queues the
    // Live event that take_events() discards.
    engine.transition(TransitionKind::Cut, 0ns);
    engine.set_preview(b);
    tick();
    engine.take_events();
  }
  void expect_on_air(std::uint64_t program, std::optional<std::uint64_t> preview) {
    // One snapshot serves both checks, so program and preview belong to the same moment.
    const MixerState s = state();
    EXPECT_EQ(s.program, program);
    EXPECT_EQ(s.preview, preview);
  }

  std::uint64_t a = 0;
  std::uint64_t b = 0;
};

TEST_F(EngineTest, PreviewRefusesSoundOnlyInputsAndTakesAnyOtherId) {
  const auto cam = add(camera());
  const auto mic = add(microphone());
  engine.set_preview(mic);
  EXPECT_EQ(state().preview, cam);
  engine.set_preview(500);  // unknown: shown as black
  EXPECT_EQ(state().preview, 500u);
}

TEST_F(EngineTest, FirstTakeFromAnEmptyProgramLeavesProgramAndPreviewAlike) {
  const auto cam = add(camera());
  engine.transition(TransitionKind::Fade, 0ns);
  EXPECT_EQ(state().program, cam);
  // There is no old program to hand back, so the preview keeps its input instead of becoming
  // empty.
  EXPECT_EQ(state().preview, cam);
}

TEST_F(Switching, CutOrZeroDurationSwapsAtOnce) {
  // The second entry shows that a Cut ignores its duration; the last two show that other kinds
  // with zero duration act as a cut. Each take is compared with the state just before it, so it
  // doesn't matter which side `a` is on.
  const std::pair<TransitionKind, std::chrono::nanoseconds> takes[] = {
      {TransitionKind::Cut, 0ns}, {TransitionKind::Cut, 2s}, {TransitionKind::Fade, 0ns}, {TransitionKind::BarnDoor, 0ns}};
  for (const auto& [kind, duration] : takes) {
    const MixerState before = state();
    engine.transition(kind, duration);
    const MixerState after = state();
    EXPECT_EQ(after.program, before.preview);
    EXPECT_EQ(after.preview, before.program);
    EXPECT_FALSE(after.transition);
  }
}

TEST_F(Switching, TakeStartsThePreviewsMedia) {
  engine.transition(TransitionKind::Cut, 0ns);
  // `b` was only previewed until now, and previewing starts nothing, so the single play comes from
  // the take.
  EXPECT_EQ(source(b)->plays, 1);
}

TEST_F(Switching, TimedTransitionRunsUntilTheMixerFindsItComplete) {
  engine.transition(TransitionKind::Fade, 1s);
  ASSERT_TRUE(state().transition);
  EXPECT_EQ(state().transition->from, a);
  EXPECT_EQ(state().transition->to, b);
  EXPECT_EQ(state().transition->kind, TransitionKind::Fade);

  // Progress is elapsed time over duration: 500 ms of 1 s gives 0.5. At 999 ms program and preview
  // are still unswapped, and the tick at exactly 1000 ms completes the take.
  tick(500ms);
  EXPECT_TRUE(state().transition);
  EXPECT_FLOAT_EQ(state().transition->progress, 0.5f);
  tick(499ms);
  EXPECT_TRUE(state().transition);
  expect_on_air(a, b);
  tick(1ms);
  EXPECT_FALSE(state().transition);
  expect_on_air(b, a);
}

TEST_F(Switching, DurationUnderOneMillisecondCountsAsOne) {
  engine.transition(TransitionKind::Wipe, 1ns);
  // The 1 ns is raised to 1 ms, so at 500 us the wipe is only halfway; without the minimum this
  // tick would already finish it.
  tick(500us);
  EXPECT_TRUE(state().transition);
  tick(500us);
  EXPECT_FALSE(state().transition);
  expect_on_air(b, a);
}

TEST_F(Switching, SecondCallFinishesTheRunningTransition) {
  engine.transition(TransitionKind::Slide, 1s);
  // The clock moves but no tick runs, so the swap can only come from the second call. That call is
  // spent on finishing the slide, and its own kind and duration are dropped.
  clock.advance(100ms);
  engine.transition(TransitionKind::Zoom, 2s);
  expect_on_air(b, a);
  EXPECT_FALSE(state().transition);  // no new transition
}

TEST_F(Switching, TransitionWithNothingToTakeDoesNothing) {
  engine.set_preview(a);  // program = preview
  engine.transition(TransitionKind::Cut, 0ns);
  expect_on_air(a, a);

  engine.remove_input(b);
  // Written straight into the shared state to get an empty preview beside a filled program, since
  // the preview still holds `a` here.
  shared_of(engine)->state.lock()->preview.reset();
  engine.transition(TransitionKind::Fade, 1s);
  EXPECT_EQ(state().program, a);
  EXPECT_FALSE(state().transition);
}

TEST_F(Switching, TransitionDuringAStingerDoesNothing) {
  engine.set_stinger(0, StingerConfig{"/clips/sting.webm", 0.5f});
  engine.play_stinger(0);
  ASSERT_TRUE(state().stinger);
  // No tick has run since play_stinger(), so the stinger cannot have cut yet and a swap could only
  // come from this call.
  engine.transition(TransitionKind::Cut, 0ns);
  expect_on_air(a, b);
}

TEST_F(Switching, TBarTakesAtItsFarEndAndRestsAtItsNearEnd) {
  engine.set_tbar(0.5f);
  EXPECT_EQ(state().tbar, 0.5f);
  engine.set_tbar(0.6f);
  EXPECT_EQ(source(b)->plays, 1);  // started on the first move away from rest only
  // The ends have some tolerance: 0.001 already counts as rest and clears the T-bar without a
  // take, and 0.999 already counts as the far end and swaps. After a rest the next move starts the
  // preview's media again, hence the second play.
  engine.set_tbar(0.001f);
  EXPECT_FALSE(state().tbar);
  expect_on_air(a, b);

  engine.set_tbar(0.5f);
  EXPECT_EQ(source(b)->plays, 2);
  engine.set_tbar(0.999f);
  EXPECT_FALSE(state().tbar);
  expect_on_air(b, a);
}

TEST_F(Switching, TBarWaitsWhileATransitionRuns) {
  engine.transition(TransitionKind::Fade, 1s);
  engine.set_tbar(0.5f);
  EXPECT_FALSE(state().tbar);
  // Even the far end is ignored while the fade runs, so the T-bar can't complete or double its
  // take.
  engine.set_tbar(1.0f);
  EXPECT_TRUE(state().transition);
  expect_on_air(a, b);
}

TEST_F(EngineTest, TakeAwayPausesFilesUnlessAnOverlayStillShowsThem) {
  const auto clip = add(file("/m/a.mp4"));
  const auto shown = add(file("/m/b.mp4"));
  const auto cam = add(camera());
  const auto take = [&](std::uint64_t next) {
    engine.set_preview(next);
    engine.transition(TransitionKind::Cut, 0ns);
  };
  take(clip);
  take(cam);
  EXPECT_EQ(source(clip)->pauses, 1);

  take(shown);
  // The overlay has to be on before `shown` leaves program, because the take decides whether to
  // pause the file it removes.
  engine.toggle_overlay(2, shown);
  take(cam);
  EXPECT_EQ(source(shown)->pauses, 0);

  take(clip);
  EXPECT_EQ(source(cam)->pauses, 0);  // other kinds keep running
}

TEST_F(Switching, OverlayTogglesOnAndOffAndAnotherInputReplacesIt) {
  // The cut in SetUp already played `a`, so the test counts from here.
  const int plays = source(a)->plays;
  engine.toggle_overlay(3, a);
  EXPECT_EQ(state().overlays[3], (OverlaySlot{a, true, 0.0f}));
  EXPECT_EQ(source(a)->plays, plays + 1);
  ticks(5);
  engine.toggle_overlay(3, a);
  EXPECT_FALSE(state().overlays[3].on);
  EXPECT_EQ(state().overlays[3].input, a);  // kept while it fades out

  // `a` still has its alpha of about 5 × 2/30 = 0.33, as no tick has run since it was switched
  // off; `b` must start at 0 and not inherit it.
  engine.toggle_overlay(3, b);
  EXPECT_EQ(state().overlays[3], (OverlaySlot{b, true, 0.0f}));  // fades in from nothing
}

TEST_F(Switching, OverlayFadesByTwoOverFpsAndEmptiesAtZero) {
  engine.toggle_overlay(1, a);
  // Each tick adds 2/30, so 14 ticks give about 0.933 and the fifteenth reaches 1: a full fade
  // takes half a second.
  ticks(14);
  EXPECT_NEAR(state().overlays[1].alpha, 14 * 2.0f / 30, 1e-5);
  tick();
  EXPECT_EQ(state().overlays[1].alpha, 1.0f);

  engine.overlay_off(1);
  ticks(5);
  const float fading = state().overlays[1].alpha;
  engine.toggle_overlay(1, a);  // back on before it reached 0: resumes from where it is
  EXPECT_EQ(state().overlays[1].alpha, fading);
  EXPECT_TRUE(state().overlays[1].on);

  engine.overlay_off(1);
  // From about 0.67 ten steps are nearly enough, and the rest are spare. On reaching 0 the slot
  // also forgets its input, so it equals a default one.
  ticks(15);
  EXPECT_EQ(state().overlays[1], OverlaySlot{});
}

TEST_F(Switching, OverlaySlotsBeyondEightAreIgnored) {
  engine.toggle_overlay(8, b);
  engine.overlay_off(8);
  for (const auto& slot : state().overlays) EXPECT_EQ(slot, OverlaySlot{});
  EXPECT_EQ(source(b)->plays, 0);
}

TEST_F(Switching, FadeToBlackRampsBothWays) {
  engine.toggle_ftb();
  ticks(10);
  EXPECT_NEAR(state().ftb_level, 10 * 2.0f / 30, 1e-5);
  // Twenty ticks in all exceed the 15 a full ramp needs, so the exact 1.0 shows that the level is
  // capped.
  ticks(10);
  EXPECT_EQ(state().ftb_level, 1.0f);
  engine.toggle_ftb();
  ticks(16);  // single-precision steps leave a trace after the 15th
  EXPECT_EQ(state().ftb_level, 0.0f);
}

TEST_F(EngineTest, StrokesKeepTheirDrawingOrderUntilTheDrawingIsCleared) {
  const Stroke red{{{0.1f, 0.2f}}, {255, 0, 0, 255}, 0.01f};
  const Stroke blue{{{0.3f, 0.4f}, {0.5f, 0.6f}}, {0, 0, 255, 128}, 0.02f};
  engine.add_stroke(red);
  engine.add_stroke(blue);
  engine.add_stroke(red);
  EXPECT_EQ(engine.strokes(), (std::vector<Stroke>{red, blue, red}));
  engine.clear_drawing();
  EXPECT_TRUE(engine.strokes().empty());
}

TEST_F(EngineTest, AFullDrawingDropsItsOldestStrokeForANewOne) {
  for (int i = 0; i < 500; ++i) engine.add_stroke(Stroke{{{float(i) / 1000, 0.0f}}, {}, 0.01f});
  ASSERT_EQ(engine.strokes().size(), 500u);
  engine.add_stroke(Stroke{{{0.9f, 0.9f}}, {}, 0.02f});
  const auto strokes = engine.strokes();
  ASSERT_EQ(strokes.size(), 500u);
  // Stroke i has x = i/1000, so 0.001 at the front means that stroke 0 was dropped and stroke 1 is
  // now the oldest.
  EXPECT_FLOAT_EQ(strokes.front().points.front().first, 0.001f);
  EXPECT_FLOAT_EQ(strokes.back().width, 0.02f);
}

// --- Stingers ---

class Stingers : public Switching {
 protected:
  // Loads slot `slot` with a clip of this duration (none: unknown).
  std::shared_ptr<FakeInput> load(std::size_t slot, float cut_point, std::optional<std::chrono::nanoseconds> duration) {
    const std::filesystem::path path = "/clips/sting" + std::to_string(slot) + ".webm";
    media->set_duration(path, duration);
    engine.set_stinger(slot, StingerConfig{path, cut_point});
    return media->last_input();
  }
};

TEST_F(Stingers, SlotHoldsAPausedFileClip) {
  const auto clip = load(4, 0.5f, 1s);
  EXPECT_EQ(clip->kind, file("/clips/sting4.webm", false));
  EXPECT_FALSE(clip->playing());

  const auto replacement = load(4, 0.3f, 1s);
  EXPECT_TRUE(clip->stopped);
  engine.set_stinger(4, std::nullopt);
  EXPECT_TRUE(replacement->stopped);
  EXPECT_FALSE(state().stingers[4]);

  const auto started = media->inputs().size();
  engine.set_stinger(9, StingerConfig{"/clips/x.webm", 0.5f});
  EXPECT_EQ(media->inputs().size(), started);  // no slot 9, no media
}

TEST_F(Stingers, PlayWithNothingToTakeDoesNothing) {
  engine.play_stinger(0);  // empty slot
  EXPECT_FALSE(state().stinger);

  const auto clip = load(0, 0.5f, 1s);
  engine.transition(TransitionKind::Fade, 1s);
  engine.play_stinger(0);  // during a transition
  EXPECT_FALSE(state().stinger);
  // This call finishes the running fade instead of starting another, so no transition hides the
  // reason for the next refusal.
  engine.transition(TransitionKind::Fade, 1s);

  engine.set_preview(state().program.value());
  engine.play_stinger(0);  // program is preview
  EXPECT_FALSE(state().stinger);
  engine.play_stinger(12);
  EXPECT_FALSE(state().stinger);
  EXPECT_EQ(clip->plays, 0);
}

TEST_F(Stingers, CutsAtItsCutPointAndEndsWithItsClip) {
  const auto clip = load(2, 0.5f, 1s);
  engine.play_stinger(2);
  ASSERT_TRUE(state().stinger);
  EXPECT_EQ(state().stinger->from, a);
  EXPECT_EQ(state().stinger->to, b);
  EXPECT_EQ(clip->restarts, 1);
  EXPECT_TRUE(clip->playing());
  EXPECT_EQ(source(b)->plays, 1);

  // The cut point is a fraction of the clip: 0.5 × 1 s = 500 ms, so 499 ms is too early and one
  // more millisecond cuts.
  tick(499ms);
  expect_on_air(a, b);
  tick(1ms);
  expect_on_air(b, a);  // cut at half the clip
  EXPECT_TRUE(state().stinger->cut_done);
  engine.transition(TransitionKind::Cut, 0ns);  // still locked while the clip plays
  expect_on_air(b, a);

  engine.set_preview(999);  // a second take would put `a` back on preview
  // The clip is now at 959 ms with 41 ms left, so the stinger goes on; the next millisecond leaves
  // 40 ms and ends it.
  tick(459ms);
  EXPECT_TRUE(state().stinger);
  tick(1ms);  // within 40 ms of the end
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, 999);
}

TEST_F(Stingers, CutPointZeroCutsInTheFirstTick) {
  load(0, 0.0f, 1s);
  engine.play_stinger(0);
  tick(1ms);
  expect_on_air(b, a);
}

TEST_F(Stingers, CutPointBeyondTheClipTakesAtItsEnd) {
  // The cut would fall at 1.5 s, which a 1 s clip never reaches, so ending the stinger has to make
  // the take itself.
  load(0, 1.5f, 1s);
  engine.play_stinger(0);
  tick(900ms);
  expect_on_air(a, b);
  tick(100ms);
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, a);
}

TEST_F(Stingers, UnknownDurationCutsAfterHalfASecondAndEndsWhenItStops) {
  const auto clip = load(0, 0.9f, std::nullopt);
  engine.play_stinger(0);
  // Without a duration the 0.9 can't be turned into a time, so a fixed half second applies.
  // Exactly 500 ms is not enough here, unlike a cut point computed from a known duration.
  tick(500ms);
  expect_on_air(a, b);
  tick(1ms);
  expect_on_air(b, a);
  tick(5s);
  EXPECT_TRUE(state().stinger);  // still playing
  clip->reach_end();
  tick();
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, a);
}

TEST_F(Stingers, AClipThatNeverStartsEndsAfterThreeTenthsOfASecond) {
  const auto clip = load(0, 0.9f, 1s);
  engine.play_stinger(0);
  // Pausing right after the play imitates a clip that doesn't get going. At 300 ms the stinger
  // still waits and at 301 ms it gives up, long before the cut point at 900 ms.
  clip->pause();
  tick(300ms);
  EXPECT_TRUE(state().stinger);
  tick(1ms);
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, a);  // the take completes at the end
}

TEST_F(Stingers, EndsAfterThirtySecondsWhateverTheClipDoes) {
  load(0, 0.5f, std::chrono::hours(1));
  engine.play_stinger(0);
  // Half of an hour-long clip is 30 minutes, so the swap just after 30 s comes from the time limit
  // and not from the cut point.
  tick(30s);
  EXPECT_TRUE(state().stinger);
  tick(1ms);
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, a);
}

TEST_F(Stingers, EmptyingTheSlotEndsItsStingerAndCompletesTheTake) {
  const auto clip = load(1, 0.8f, 2s);
  engine.play_stinger(1);
  // The cut point lies at 0.8 × 2 s = 1.6 s, so at 100 ms the take is still owed when the slot is
  // emptied.
  tick(100ms);
  engine.set_stinger(1, std::nullopt);
  EXPECT_TRUE(clip->stopped);
  tick();
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, a);

  // The engine is free again: a new stinger or transition runs.
  engine.transition(TransitionKind::Cut, 0ns);
  expect_on_air(a, b);
}

TEST_F(Stingers, EmptyingTheSlotAfterTheCutTakesNoSecondTime) {
  load(1, 0.1f, 2s);
  engine.play_stinger(1);
  // The cut point at 0.1 × 2 s = 200 ms has passed, so the take is already done when the slot is
  // emptied.
  tick(300ms);
  expect_on_air(b, a);
  engine.set_preview(999);  // a second take would put `a` back on preview
  engine.set_stinger(1, std::nullopt);
  tick();
  EXPECT_FALSE(state().stinger);
  expect_on_air(b, 999);
}

// --- Events ---

TEST_F(Switching, TakeQueuesOffThenLiveAtTheNextTick) {
  engine.transition(TransitionKind::Cut, 0ns);
  EXPECT_TRUE(engine.take_events().empty());
  tick();
  EXPECT_EQ(engine.take_events(), (std::vector<EngineEvent>{{Kind::Off, a}, {Kind::Live, b}}));
  EXPECT_TRUE(engine.take_events().empty());
  tick();
  EXPECT_TRUE(engine.take_events().empty());
}

TEST_F(Switching, TakeByTheMixerQueuesItsEventsInTheSameTick) {
  engine.transition(TransitionKind::Fade, 100ms);
  // The fade completes in this tick and its events are there at once, so within a tick the
  // completion must come before the comparison that queues them.
  tick(100ms);
  EXPECT_EQ(engine.take_events(), (std::vector<EngineEvent>{{Kind::Off, a}, {Kind::Live, b}}));
}

TEST_F(EngineTest, FirstProgramQueuesOnlyLiveAndRemovalOnlyOff) {
  const auto cam = add(camera());
  engine.transition(TransitionKind::Cut, 0ns);
  tick();
  EXPECT_EQ(engine.take_events(), (std::vector<EngineEvent>{{Kind::Live, cam}}));
  engine.remove_input(cam);
  tick();
  EXPECT_EQ(engine.take_events(), (std::vector<EngineEvent>{{Kind::Off, cam}}));
}

TEST_F(EngineTest, MediaEndQueuesOneEndEvent) {
  const auto first = add(file("/m/a.mp4"));
  const auto second = add(file("/m/b.mp4"));
  // The ends are reported in reverse, but the events follow the order in which the inputs were
  // added. Both files stay at their end, and the second tick must not report them again.
  source(second)->reach_end();
  source(first)->reach_end();
  tick();
  EXPECT_EQ(engine.take_events(), (std::vector<EngineEvent>{{Kind::End, first}, {Kind::End, second}}));
  tick();
  EXPECT_TRUE(engine.take_events().empty());
}

}  // namespace
}  // namespace zelvan::studio::testing
