/*
 * Exercises the studio's sound path on small interleaved stereo buffers: the equaliser's filter
 * design, the effects run over a block, the gain of an input during transitions, and the peak
 * meter. Settings go in as an AudioFx, while the Processor carries filter, gate and delay state
 * from one apply_effects call to the next. Tests that follow a sound over time therefore reuse one
 * Processor, and a new one means starting from rest. Expected frame counts rest on 48 frames to
 * the millisecond, so 10 ms is 480 frames.
 */
#include "engine/audio/processing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

namespace zelvan::studio {
namespace {

// |H(e^jω)| in dB of a section at frequency f.
double response_db(const Biquad& s, double f) {
  // z⁻¹ on the unit circle at angle −2πf/audio_rate. The sum is done in double because at 10 Hz
  // the terms of a section nearly cancel, and float rounding would show in the result.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / audio_rate);
  const std::complex<double> z2 = z1 * z1;
  const auto h = (double(s.b0) + double(s.b1) * z1 + double(s.b2) * z2) / (1.0 + double(s.a1) * z1 + double(s.a2) * z2);
  return 20.0 * std::log10(std::abs(h));
}

TEST(EqualiserDesign, BandsReachTheirGainWhereTheyAct) {
  struct Case {
    EqBand band;
    double freq;   // where the band has its full gain
    double other;  // where it leaves the sound alone
  };
  // Each band is probed far from its corner, where a shelf has flattened out. 23000 Hz still lies
  // below half the sample rate, beyond which the response would mirror.
  for (const Case c : {Case{EqBand::Low, 10.0, 20000.0}, Case{EqBand::Mid, 1000.0, 20.0}, Case{EqBand::High, 23000.0, 20.0}}) {
    for (const float db : {-12.0f, 6.0f}) {
      SCOPED_TRACE(testing::Message() << "band " << int(c.band) << " at " << db << " dB");
      const Biquad section = design_band(c.band, db);
      EXPECT_NEAR(response_db(section, c.freq), db, 0.1);
      EXPECT_NEAR(response_db(section, c.other), 0.0, 0.3);
    }
  }
  // Shelves are half way (in dB) at their corner frequency.
  EXPECT_NEAR(response_db(design_band(EqBand::Low, 12.0f), 120.0), 6.0, 0.1);
  EXPECT_NEAR(response_db(design_band(EqBand::High, 12.0f), 8000.0), 6.0, 0.1);
}

// With all three gains at 0 dB the sections still run, so the samples pass through real filter
// arithmetic. That is why the comparison allows 1e-5 instead of asking for equal values.
TEST(EqualiserDesign, ZeroDecibelsPassesSoundUnchanged) {
  AudioFx fx;
  fx.eq = true;
  Processor p;
  std::vector<float> sound;
  for (int i = 0; i < 400; ++i) sound.push_back(std::sin(float(i) * 0.37f) * 0.8f);
  const auto original = sound;
  apply_effects(p, fx, sound);
  for (std::size_t i = 0; i < sound.size(); ++i) ASSERT_NEAR(sound[i], original[i], 1e-5f) << i;
}

TEST(EqualiserDesign, RedesignsOnlyOnAChangeAndKeepsFilterState) {
  AudioFx fx;
  fx.eq = true;
  fx.low_db = 6.0f;
  Processor p;
  std::vector<float> sound(64, 0.5f);
  apply_effects(p, fx, sound);
  EXPECT_EQ(p.eq_gains, (std::array<float, 3>{6.0f, 0.0f, 0.0f}));
  // The filter's memory after real sound. It has to be non-zero here, or the comparison at the end
  // would also pass for a filter that had been reset.
  const float z1 = p.filters[0][0].z1;
  ASSERT_NE(z1, 0.0f);
  fx.low_db = 3.0f;
  // An empty block still triggers the redesign but filters no sample, so z1 can differ afterwards
  // only if the redesign itself touched it. Clearing it there would make a gain change audible as
  // a click.
  std::vector<float> none;
  apply_effects(p, fx, none);
  EXPECT_EQ(p.filters[0][0].b0, design_band(EqBand::Low, 3.0f).b0);
  EXPECT_EQ(p.filters[0][0].z1, z1);
}

TEST(AudioEffects, OnlyEffectsThatChangeTheSoundCount) {
  const auto with = [](auto change) {
    AudioFx fx;
    change(fx);
    return needs_effects(fx);
  };
  EXPECT_FALSE(with([](AudioFx&) {}));
  EXPECT_FALSE(with([](AudioFx& fx) { fx.gain_db = 0.01f; }));
  EXPECT_TRUE(with([](AudioFx& fx) { fx.gain_db = -0.02f; }));
  // 0.3 ms is too short to count by itself, although it equals 14 frames;
  // ShortDelayAppliesWithAnotherEffect shows that it is applied once something else needs
  // processing.
  EXPECT_FALSE(with([](AudioFx& fx) { fx.delay_ms = 0.3f; }));
  EXPECT_TRUE(with([](AudioFx& fx) { fx.delay_ms = 0.6f; }));
  EXPECT_TRUE(with([](AudioFx& fx) { fx.eq = true; }));
  EXPECT_TRUE(with([](AudioFx& fx) { fx.gate = true; }));
  EXPECT_TRUE(with([](AudioFx& fx) { fx.compressor = true; }));
}

TEST(AudioEffects, GainScalesByDecibels) {
  AudioFx fx;
  fx.gain_db = -6.0f;
  Processor p;
  std::vector<float> sound{1.0f, -0.5f};
  apply_effects(p, fx, sound);
  EXPECT_NEAR(sound[0], 0.501187f, 1e-5f);
  EXPECT_NEAR(sound[1], -0.250594f, 1e-5f);
}

// The gate's envelope is the gain it applies. It moves towards 1 while a frame's level reaches the
// threshold and towards 0 otherwise, by one multiplication per frame.
TEST(AudioEffects, GateOpensAtItsThresholdWithTheAttackAndClosesWithTheRelease) {
  AudioFx fx;
  fx.gate = true;
  fx.gate_db = -50.0f;
  Processor p;
  // Just below 10^(−50/20) = 0.0031623 the gate stays shut.
  std::vector<float> quiet{0.0031622f, -0.001f};
  apply_effects(p, fx, quiet);
  EXPECT_EQ(p.gate_env, 0.0f);
  EXPECT_EQ(quiet[0], 0.0f);
  // Only the right sample passes the threshold, and it is negative: the gate judges the louder
  // magnitude of the two channels. One frame of attack takes the envelope from 0 to 1 −
  // 0.98963737, about 0.01036.
  std::vector<float> open{0.001f, -0.0031624f};
  apply_effects(p, fx, open);
  EXPECT_FLOAT_EQ(p.gate_env, 1.0f - 0.98963737f);
  EXPECT_FLOAT_EQ(open[1], -0.0031624f * (1.0f - 0.98963737f));
  // Fully open after a while, then closing at the 150 ms rate.
  std::vector<float> loud(2 * 4800, 0.5f);
  apply_effects(p, fx, loud);
  EXPECT_NEAR(p.gate_env, 1.0f, 1e-5f);
  std::vector<float> silence{0.0f, 0.0f};
  const float before = p.gate_env;
  apply_effects(p, fx, silence);
  EXPECT_FLOAT_EQ(p.gate_env, before * 0.99986112f);
}

TEST(AudioEffects, CompressorSettlesAtItsRatioWithMakeUp) {
  AudioFx fx;
  fx.compressor = true;  // −18 dB threshold, 4:1, 4 dB make-up
  Processor p;
  std::vector<float> sound;
  // 60 ticks of 1600 frames are two seconds of steady full-scale sound, time enough for the
  // compressor to settle before the last sample is read. 18 dB over at 4:1 leaves 18 / 4 = 4.5 dB,
  // hence 18 − 4.5 = 13.5 dB of reduction.
  for (int tick = 0; tick < 60; ++tick) {
    sound.assign(3200, 1.0f);
    apply_effects(p, fx, sound);
  }
  // 0 dB is 18 dB over: 13.5 dB of reduction, 4 dB of make-up.
  EXPECT_NEAR(sound.back(), std::pow(10.0f, (-13.5f + 4.0f) / 20.0f), 1e-4f);
  EXPECT_NEAR(sound.back(), 0.335f, 0.001f);
  // Below the threshold only the make-up applies; the level never reads silence as −inf.
  Processor quiet;
  std::vector<float> zeros(8, 0.0f);
  apply_effects(quiet, fx, zeros);
  EXPECT_EQ(zeros[0], 0.0f);
  // A ratio under 1 counts as 1: no reduction.
  fx.comp_ratio = 0.25f;
  // Taken literally, 0.25 would give 18 × (1 − 1/0.25) = −54 dB of reduction, a boost of 54 dB.
  // Counted as 1 it leaves the 4 dB make-up, a factor of about 1.585.
  Processor unity;
  for (int tick = 0; tick < 60; ++tick) {
    sound.assign(3200, 1.0f);
    apply_effects(unity, fx, sound);
  }
  EXPECT_NEAR(sound.back(), std::pow(10.0f, 4.0f / 20.0f), 1e-4f);
}

TEST(AudioEffects, DelayFramesFollowTheMillisecondsAndStayBounded) {
  EXPECT_EQ(delay_frames(10.0f), 480u);
  // 0.3 × 48 = 14.4 comes out as 14 whole frames. Negative and NaN lengths mean no delay, and
  // larger ones stop at the maximum, since converting such a float to an integer has no defined
  // result.
  EXPECT_EQ(delay_frames(0.3f), 14u);
  EXPECT_EQ(delay_frames(0.0f), 0u);
  EXPECT_EQ(delay_frames(-5.0f), 0u);
  EXPECT_EQ(delay_frames(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_EQ(delay_frames(max_delay_ms), 480'000u);
  EXPECT_EQ(delay_frames(1e30f), 480'000u);
  EXPECT_EQ(delay_frames(std::numeric_limits<float>::infinity()), 480'000u);
}

// Sound whose value is its sample frame number (both channels), from `first`.
std::vector<float> ramp(std::size_t frames, std::size_t first) {
  std::vector<float> sound;
  for (std::size_t i = 0; i < frames; ++i) sound.insert(sound.end(), 2, float(first + i));
  return sound;
}

// Frame numbers serve as samples, starting at 1 so that silence (0) can't be taken for sound. The
// first 480 frames out are silent; the second tick then begins with frame 1601 − 480 = 1121, still
// held from the first.
TEST(AudioEffects, DelayHoldsTheSoundBackAcrossTicks) {
  AudioFx fx;
  fx.delay_ms = 10.0f;
  Processor p;
  auto first = ramp(1600, 1);
  apply_effects(p, fx, first);
  for (std::size_t i = 0; i < 2 * 480; ++i) ASSERT_EQ(first[i], 0.0f) << i;
  EXPECT_EQ(first[2 * 480], 1.0f);
  EXPECT_EQ(first[2 * 480 + 1], 1.0f);
  auto second = ramp(1600, 1601);
  apply_effects(p, fx, second);
  EXPECT_EQ(second[0], 1601.0f - 480.0f);

  // A new length restarts the line with silence; no delay empties it.
  fx.delay_ms = 20.0f;
  // The 480 frames waiting in the old line are dropped, not played: 960 silent frames come out and
  // then frame 3201, the first one put in after the change.
  auto third = ramp(1600, 3201);
  apply_effects(p, fx, third);
  EXPECT_EQ(p.delay.size(), 2u * 960u);
  EXPECT_EQ(third[2 * 959], 0.0f);
  EXPECT_EQ(third[2 * 960], 3201.0f);
  fx.delay_ms = 0.0f;
  auto fourth = ramp(4, 1);
  apply_effects(p, fx, fourth);
  EXPECT_TRUE(p.delay.empty());
  EXPECT_EQ(fourth, ramp(4, 1));
}

TEST(AudioEffects, ShortDelayAppliesWithAnotherEffect) {
  AudioFx fx;
  fx.delay_ms = 0.3f;
  fx.eq = true;
  ASSERT_TRUE(needs_effects(fx));
  Processor p;
  auto sound = ramp(100, 1);
  apply_effects(p, fx, sound);
  EXPECT_NEAR(sound[2 * 13], 0.0f, 1e-6f);
  EXPECT_NEAR(sound[2 * 14], 1.0f, 1e-5f);
}

TEST(AudioEffects, HugeDelayFromAFileIsClampedInsteadOfAborting) {
  AudioFx fx;
  fx.delay_ms = 3.0e38f;
  Processor p;
  auto sound = ramp(1600, 1);
  apply_effects(p, fx, sound);
  // The line holds two floats per frame at the maximum length, so the 1600 frames of this tick are
  // all still inside it and the output is silent.
  EXPECT_EQ(p.delay.size(), 2u * 480'000u);
  EXPECT_EQ(sound.back(), 0.0f);
}

class FaderGain : public ::testing::Test {
 protected:
  static constexpr std::uint64_t a = 1, b = 2;
  // Leaves audio_follows_video at its default, true, so the gain depends on how far the input is
  // on screen.
  static InputConfig follower(float volume = 1.0f) {
    InputConfig config;
    config.volume = volume;
    return config;
  }
  std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
  EngineState state;
};

// The fader acts squared: volume 0.5 gives 0.25. At t = 0.25 the outgoing input has 0.75 × 0.25 =
// 0.1875 and the incoming one 0.0625, together still 0.25.
TEST_F(FaderGain, FadeMovesSoundLinearlyFromOneInputToTheOther) {
  state.program = a;
  state.transition = Transition{a, now, std::chrono::seconds(1), b, TransitionKind::Fade};
  for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    const auto at = now + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<float>(t));
    EXPECT_NEAR(fader_gain(follower(0.5f), a, state, at), (1.0f - t) * 0.25f, 1e-6f) << t;
    EXPECT_NEAR(fader_gain(follower(0.5f), b, state, at), t * 0.25f, 1e-6f) << t;
  }
}

TEST_F(FaderGain, TbarSplitsBetweenProgramAndPreview) {
  state.program = a;
  state.preview = b;
  state.tbar = 0.25f;
  EXPECT_FLOAT_EQ(fader_gain(follower(), a, state, now), 0.75f);
  EXPECT_FLOAT_EQ(fader_gain(follower(), b, state, now), 0.25f);
  state.tbar.reset();
  EXPECT_FLOAT_EQ(fader_gain(follower(), a, state, now), 1.0f);
  EXPECT_FLOAT_EQ(fader_gain(follower(), b, state, now), 0.0f);  // preview only: silent
}

TEST_F(FaderGain, OverlayAlphaRaisesAFollower) {
  state.program = a;
  state.overlays[3].input = b;
  state.overlays[3].alpha = 0.5f;
  EXPECT_FLOAT_EQ(fader_gain(follower(), b, state, now), 0.5f);
  EXPECT_FLOAT_EQ(fader_gain(follower(), a, state, now), 1.0f);
}

// An input that doesn't follow video sounds although it is nowhere on screen. Mute wins over that,
// and over being the program.
TEST_F(FaderGain, MuteSilencesAndNonFollowersPlayAtTheirFader) {
  auto config = follower(0.5f);
  config.audio_follows_video = false;
  EXPECT_FLOAT_EQ(fader_gain(config, b, state, now), 0.25f);  // a quarter: about −12 dB
  config.muted = true;
  state.program = b;
  EXPECT_EQ(fader_gain(config, b, state, now), 0.0f);
}

// Samples alternate left and right: 0.1, −0.4, 0.2 give 0.4 on the left, and −0.7, NaN, 0.3 give
// 0.7 on the right. The optional gain scales the result, and no samples read as zero.
TEST(PeakLevels, TakeEachChannelsLargestMagnitudeIgnoringNaN) {
  const std::vector<float> sound{0.1f, -0.7f, -0.4f, std::numeric_limits<float>::quiet_NaN(), 0.2f, 0.3f};
  EXPECT_EQ(peak_levels(sound), (Levels{0.4f, 0.7f}));
  EXPECT_EQ(peak_levels(sound, 0.5f), (Levels{0.2f, 0.35f}));
  EXPECT_EQ(peak_levels({}), (Levels{0.0f, 0.0f}));
}

}  // namespace
}  // namespace zelvan::studio
