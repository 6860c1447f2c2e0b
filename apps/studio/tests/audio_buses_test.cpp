/*
 * Runs the mixer's sound steps by hand over fake inputs and a manual clock, then checks the buses,
 * meters and per-input sound that come out. Inputs are queued into the shared list with a tone
 * ready to read, and settings go into the shared state before a tick copies it. Each tick then
 * gathers the inputs, mixes the buses and feeds the headphones, in that order, since each step
 * uses what the earlier ones left in the work record. Tests that need sound in a further tick must
 * feed the sources again. The effects tests compare each bus with the same tone processed alone,
 * while the headphone selection is also tested directly on hand-made buffers.
 */
#include "engine/audio/buses.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::testing {
namespace {

// The sound stages of a tick over hand-made inputs that each queue a 0.25 square wave.
class SoundMixerTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t fps = 30;
  // One tick of sound at 30 fps: 48000 / 30 = 1600 frames, or 3200 interleaved values for two
  // channels.
  static constexpr std::size_t frames = 1600;

  // Ids count up from 1 in the order of the calls, which lets tests name the first input as 1 and
  // the third as 3. The source already holds one tick of tone when it is listed.
  std::uint64_t add(InputConfig config) {
    const std::uint64_t id = next_id_++;
    auto source = std::make_shared<FakeInput>(media::SourceKind::Microphone{"mic"}, 16, 16,
                                              FakeInput::Options{.tone = true}, clock.clock());
    source->feed_tone(frames);
    shared.inputs.lock()->push_back(
        Input{std::make_shared<const InputConfig>(std::move(config)), source, id});
    return id;
  }
  // A non-following input at this fader, routed to `buses`.
  static InputConfig steady(float volume, std::uint8_t buses = 1) {
    // Turning off audio_follows_video keeps the level independent of what is on program. In buses,
    // bit b routes to bus b, so the default of 1 means bus 0 alone.
    InputConfig config;
    config.audio_follows_video = false;
    config.volume = volume;
    config.buses = buses;
    return config;
  }
  // Runs the sound steps of one tick in the mixer's order (the headphone push included).
  TickWork tick() {
    TickWork work;
    work.at = shared.now();
    work.sample_frames = sound.samples_per_tick();
    // Copied before the sound steps run, so the tick works with the settings as they stood at its
    // start. The lock is released at the end of the statement.
    work.snapshot = *shared.state.lock();
    sound.begin(work, shared);
    sound.add_inputs(work, *shared.inputs.lock(), shared.now());
    sound.mix_buses(work, shared);
    sound.feed_headphones(work, shared);
    return work;
  }
  // The id must belong to a listed input, because the result of the search is dereferenced. The
  // level is copied out while the list is still locked.
  Levels level_of(std::uint64_t id) { return find_input(*shared.inputs.lock(), id)->level; }
  // An input at full fader on a bus of its own (1 to 7), with its effects as `change` sets them.
  template <typename Change>
  static InputConfig on_bus(std::uint8_t bus, Change change) {
    // Bus 3, for example, gives the mask 0b1000. A bus of 8 would shift the bit out of the
    // eight-bit mask and leave the input unrouted.
    InputConfig config = steady(1.0f, std::uint8_t(1u << bus));
    change(config.audio_fx);
    return config;
  }
  void expect_each_as_alone(const std::vector<InputConfig>& configs);

  // Must stay declared before shared, which takes its clock from it during construction.
  ManualClock clock;
  Shared shared{VideoSettings{64, 36, fps}, clock.clock()};
  SoundMixer sound{fps};
  std::uint64_t next_id_ = 1;
};

TEST_F(SoundMixerTest, PeriodLengthFollowsTheFrameRate) {
  EXPECT_EQ(SoundMixer(30).samples_per_tick(), 1600u);
  // 48000 / 144 is 333.33, and the fraction is dropped.
  EXPECT_EQ(SoundMixer(144).samples_per_tick(), 333u);
  const TickWork work = tick();
  for (const auto& bus : work.buses) EXPECT_EQ(bus.size(), 3200u);
}

TEST_F(SoundMixerTest, InputsAddIntoTheirBusesAndTheSumIsClippedInBusAndMeter) {
  add(steady(2.0f, 0b101));  // 0.25 × 4 = 1.0 on buses 0 and 2
  // Bus 0 now gets 1.0 from each of the first two inputs, so its sum reaches 2.0 and has to be
  // clipped, while bus 2 stays at 1.0.
  add(steady(2.0f, 0b001));
  add(steady(1.0f, 0b010));
  const TickWork work = tick();
  EXPECT_EQ(work.buses[0][0], 1.0f);  // 2.0 clipped
  // Value 48 is the first channel of frame 24, where the square wave is in its negative half; it
  // shows that clipping works on both sides.
  EXPECT_EQ(work.buses[0][48], -1.0f);
  EXPECT_EQ(work.buses[1][0], 0.25f);
  EXPECT_EQ(work.buses[2][0], 1.0f);
  EXPECT_EQ(work.buses[3][0], 0.0f);
  const EngineState state = *shared.state.lock();
  EXPECT_EQ(state.master_level, (Levels{1.0f, 1.0f}));
  EXPECT_EQ(state.bus_levels[0], state.master_level);
  EXPECT_EQ(state.bus_levels[1], (Levels{0.25f, 0.25f}));
  EXPECT_EQ(state.bus_levels[3], (Levels{0.0f, 0.0f}));
  // An input's meter shows its own level after the fader, not the sum of the bus it feeds.
  EXPECT_EQ(level_of(1), (Levels{1.0f, 1.0f}));
  EXPECT_EQ(level_of(3), (Levels{0.25f, 0.25f}));
}

TEST_F(SoundMixerTest, BusControlsAndFadeToBlackApplyBeforeClipping) {
  add(steady(1.0f, 0xff));
  {
    auto state = shared.state.lock();
    // A full fade silences bus 0 only: bus 3 below still carries 0.25. The faders act squared, so
    // bus 1 at 0.5 gives 0.25 × 0.25 = 0.0625.
    state->ftb_level = 1.0f;
    state->bus_volume[1] = 0.5f;
    state->bus_mute[2] = true;
    state->bus_volume[0] = 0.0f;  // not used: bus 0 follows the master controls
  }
  const TickWork work = tick();
  EXPECT_EQ(peak_levels(work.buses[0]), (Levels{0.0f, 0.0f}));
  EXPECT_EQ(work.buses[1][0], 0.0625f);
  EXPECT_EQ(work.buses[2][0], 0.0f);
  EXPECT_EQ(work.buses[3][0], 0.25f);
  // Half faded, master at 0.5: 0.25 × 0.25 × 0.5.
  {
    auto state = shared.state.lock();
    state->ftb_level = 0.5f;
    state->master_volume = 0.5f;
  }
  // The first tick used up the queued tone. The non-zero result below also shows that
  // bus_volume[0], still 0, plays no part.
  std::dynamic_pointer_cast<FakeInput>(shared.inputs.lock()->front().runtime)->feed_tone(frames);
  EXPECT_EQ(tick().buses[0][0], 0.03125f);
}

TEST_F(SoundMixerTest, MutedInputFeedsSoloAndItsOwnOutputButNoBusOrMeter) {
  auto config = steady(0.5f);
  config.muted = true;
  const std::uint64_t id = add(config);
  // An output fed by this input, together with the solo below, gives the mixer a reason to keep
  // the input's sound separately.
  shared.outputs.lock()->push_back(OutputSlot{OutputSource::Input{id}, nullptr, 9, 0, {}});
  shared.state.lock()->headphones_source = MonitorSource::Solo{id};
  TickWork work = tick();
  EXPECT_EQ(level_of(id), (Levels{0.0f, 0.0f}));
  EXPECT_EQ(work.buses[0][0], 0.0f);
  // Checked before the subscript below, which would otherwise add an empty entry for a missing id
  // and read past its end.
  ASSERT_TRUE(work.input_sound.contains(id));
  EXPECT_EQ(work.input_sound[id][0], 0.0625f);  // × volume², not muted
  std::vector<float> heard(3200);
  // The buses are silent here, so the 0.25 heard can only come from this solo buffer.
  std::optional<std::vector<float>> solo(std::vector<float>(3200, 0.25f));
  headphone_samples(MonitorSource::Solo{id}, work.buses, solo, 1.0f, heard);
  EXPECT_EQ(heard[0], 0.25f);
}

TEST_F(SoundMixerTest, InputFedOutputSoundIsNotClipped) {
  const std::uint64_t id = add(steady(4.0f));  // 0.25 × 16 = 4
  shared.outputs.lock()->push_back(OutputSlot{OutputSource::Input{id}, nullptr, 9, 0, {}});
  TickWork work = tick();
  // The input's own buffer keeps the full 4.0, while the bus fed by the same input is held to 1.0.
  EXPECT_EQ(work.input_sound[id][0], 4.0f);
  EXPECT_EQ(work.buses[0][0], 1.0f);
}

TEST(HeadphoneSamples, FollowTheSourceScaledAndClipped) {
  std::array<std::vector<float>, bus_count> buses;
  for (std::size_t b = 0; b < bus_count; ++b) buses[b].assign(4, 0.1f * float(b + 1));
  const std::optional<std::vector<float>> solo(std::vector<float>{2.0f, -2.0f, 0.5f, 0.0f});
  // Starting from 9.0 shows that the samples are overwritten, not added to, and that the silent
  // cases really write zeros.
  std::vector<float> out(4, 9.0f);
  headphone_samples(MonitorSource::Master{}, buses, solo, 1.0f, out);
  EXPECT_FLOAT_EQ(out[0], 0.1f);
  headphone_samples(MonitorSource::Bus{3}, buses, solo, 0.5f, out);
  EXPECT_FLOAT_EQ(out[0], 0.1f);  // 0.4 × 0.25
  // A bus number that does not exist gives silence instead of an error.
  headphone_samples(MonitorSource::Bus{9}, buses, solo, 1.0f, out);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f));
  headphone_samples(MonitorSource::Solo{5}, buses, solo, 1.0f, out);
  EXPECT_EQ(out, (std::vector<float>{1.0f, -1.0f, 0.5f, 0.0f}));
  // A solo source without a buffer is silent too; it does not fall back to the master.
  headphone_samples(MonitorSource::Solo{5}, buses, std::nullopt, 1.0f, out);
  EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

TEST_F(SoundMixerTest, EffectStateLivesOnlyWhileItsInputIsListedAndNeedsEffects) {
  const std::uint64_t plain = add(steady(1.0f));
  auto config = steady(1.0f);
  config.audio_fx.delay_ms = 10.0f;
  const std::uint64_t delayed = add(config);
  TickWork work = tick();
  EXPECT_EQ(sound.processor(plain), nullptr);
  ASSERT_NE(sound.processor(delayed), nullptr);
  EXPECT_EQ(work.buses[0][0], 0.25f);        // only the plain input so far
  // 10 ms is 480 frames, so the delayed tone starts at value 960, where both waves are positive
  // and add to 0.5.
  EXPECT_EQ(work.buses[0][2 * 480], 0.5f);   // then both
  // Removes the delayed input, which was added last. Its processor is dropped by the next tick,
  // not by the removal itself.
  shared.inputs.lock()->pop_back();
  tick();
  EXPECT_EQ(sound.processor(delayed), nullptr);
}

// Adds inputs on buses 1, 2, … and checks over three ticks that every bus holds exactly the
// sound of its input's effects run alone.
void SoundMixerTest::expect_each_as_alone(const std::vector<InputConfig>& configs) {
  // Input k must be routed to bus k + 1 alone, because the comparison below picks its bus by
  // position. That limits a call to seven configs.
  for (const auto& config : configs) add(config);
  // Kept outside the tick loop so that filters, envelopes and delays carry over from tick to tick,
  // as they do in the mixer.
  std::vector<Processor> processors(configs.size());
  for (int t = 0; t < 3; ++t) {
    // add() has already queued the sound of the first tick.
    if (t > 0)
      for (auto& input : *shared.inputs.lock()) std::dynamic_pointer_cast<FakeInput>(input.runtime)->feed_tone(frames);
    const TickWork work = tick();
    for (std::size_t k = 0; k < configs.size(); ++k) {
      auto tone = std::make_shared<FakeInput>(media::SourceKind::Microphone{"mic"}, 16, 16,
                                              FakeInput::Options{.tone = true}, clock.clock());
      tone->feed_tone(frames);
      std::vector<float> expected(2 * frames, 0.0f);
      // A gain of 1.0 matches the full fader that on_bus() sets.
      tone->mix_audio_until(clock.now(), expected, 1.0f);
      if (needs_effects(configs[k].audio_fx)) apply_effects(processors[k], configs[k].audio_fx, expected);
      // The mixer clips its buses after the effects, so the expected sound must be clipped at the
      // same point.
      for (float& v : expected) v = std::clamp(v, -1.0f, 1.0f);
      ASSERT_EQ(work.buses[k + 1], expected) << "input " << k << " tick " << t;
    }
  }
}

TEST_F(SoundMixerTest, InputsWithEffectsSoundAsEachAloneWhateverTheirNeighbours) {
  // Inputs whose effects pair with the next one, wait for none, or follow one without effects.
  expect_each_as_alone({
      on_bus(1, [](AudioFx& fx) { fx.eq = true, fx.low_db = 6.0f; }),
      on_bus(2, [](AudioFx& fx) { fx.eq = true, fx.high_db = -6.0f; }),
      on_bus(3, [](AudioFx& fx) { fx.gate = true; }),
      on_bus(4, [](AudioFx&) {}),
      on_bus(5, [](AudioFx& fx) { fx.eq = fx.gate = true, fx.gain_db = -6.0f; }),
      on_bus(6, [](AudioFx& fx) { fx.eq = true, fx.mid_db = 3.0f; }),
      on_bus(7, [](AudioFx& fx) { fx.compressor = true, fx.delay_ms = 1.0f; }),
  });
}

TEST_F(SoundMixerTest, AFullGroupOfEffectsRunsAndTheNextInputStartsAnother) {
  // Four inputs fill a group; the fifth and sixth make the next, which the end of the pass runs.
  const auto compressed = [](float threshold_db) {
    // The threshold is captured by value because the inner function runs after the outer call has
    // returned.
    return [threshold_db](AudioFx& fx) { fx.compressor = fx.eq = true, fx.comp_threshold_db = threshold_db; };
  };
  expect_each_as_alone({on_bus(1, compressed(-10.0f)), on_bus(2, compressed(-20.0f)), on_bus(3, compressed(-30.0f)),
                        on_bus(4, compressed(-15.0f)), on_bus(5, compressed(-25.0f)), on_bus(6, compressed(-5.0f))});
}

}  // namespace
}  // namespace zelvan::studio::testing
