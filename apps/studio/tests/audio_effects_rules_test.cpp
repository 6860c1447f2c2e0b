// The audio effects against the rules written out plainly: value by value, one stage after the
// other, with the compressor's logarithm and power per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "engine/audio/compressor_curve.hpp"
#include "engine/audio/processing.hpp"

namespace zelvan::studio {
namespace {

// Amplitude decibels: 20 dB gives 10, and −6 dB gives about 0.5.
float db_gain(float db) { return std::pow(10.0f, db / 20.0f); }

// The compressor's gain for one envelope value, as the rule writes it.
float plain_compressor_gain(float env, float threshold_db, float ratio) {
  // The floor of 0.000001 is −120 dB and keeps the logarithm of silence finite.
  const float level = 20.0f * std::log10(std::max(env, 0.000001f));
  const float over = level - threshold_db;
  // Ratios below 1 count as 1, which means no reduction; without this they would make loud sound
  // louder.
  const float r = std::max(ratio, 1.0f);
  // With a threshold of −18, a ratio of 4 and a level of −6 dB, over is 12, the reduction is 12 −
  // 3 = 9 dB and the gain about 0.355. A NaN level fails the comparison and gives 1.
  return over > 0.0f ? db_gain(-(over - over / r)) : 1.0f;
}

// The effects rule, stage by stage, on its own state.
struct PlainEffects {
  // Indexed by channel, then band, so each channel has its own filter memory.
  std::array<std::array<Biquad, 3>, 2> filters{};
  // NaN equals nothing, so the first run with the equaliser on finds the gains changed and designs
  // the filters, even for gains of 0.
  std::array<float, 3> eq_gains{NAN, NAN, NAN};
  float gate_env = 0.0f;
  float comp_env = 0.0f;
  std::deque<float> delay;

  // Takes interleaved stereo and changes it in place. The stages run in a fixed order, gain,
  // equaliser, gate, compressor, delay, and each works on the output of the one before.
  void run(const AudioFx& fx, std::span<float> sound) {
    const float g = db_gain(fx.gain_db);
    if (std::abs(g - 1.0f) > 0.0001f)
      for (float& v : sound) v *= g;
    if (fx.eq) {
      const std::array<float, 3> gains{fx.low_db, fx.mid_db, fx.high_db};
      if (gains != eq_gains) {
        for (std::size_t band = 0; band < 3; ++band)
          for (auto& channel : filters) channel[band].set_coefficients(design_band(EqBand(band), gains[band]));
        eq_gains = gains;
      }
      // Even values belong to the first channel and odd ones to the second; each value passes
      // through the three bands in series.
      for (std::size_t i = 0; i < sound.size(); ++i)
        for (Biquad& section : filters[i % 2]) sound[i] = section.run(sound[i]);
    }
    if (fx.gate) {
      const float threshold = db_gain(fx.gate_db);
      // Works on whole frames. In a tick of 513 values the last one has no partner, so the gate
      // and the compressor leave it as it is, though the other stages still handle it.
      for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        // The louder channel drives one shared envelope, so both channels get the same gain and
        // the stereo balance holds.
        const float peak = std::max(std::abs(sound[i]), std::abs(sound[i + 1]));
        const float target = peak >= threshold ? 1.0f : 0.0f;
        // The gate opens fast and closes slowly: the remaining gap shrinks to about 37% in roughly
        // 96 frames when opening and 7200 when closing.
        const float c = target > gate_env ? 0.98963737f : 0.99986112f;
        // The order of these operations matters: the envelope is later compared for exact
        // equality, and a rearranged formula could round differently.
        gate_env = target + (gate_env - target) * c;
        sound[i] *= gate_env;
        sound[i + 1] *= gate_env;
      }
    }
    if (fx.compressor) {
      const float makeup = db_gain(fx.comp_makeup_db);
      for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
        const float peak = std::max(std::abs(sound[i]), std::abs(sound[i + 1]));
        // A rising peak is followed within a few hundred frames (about 240 to close 63% of the
        // gap), a falling one over about 5760.
        const float c = peak > comp_env ? 0.99584198f : 0.99982643f;
        comp_env = peak + (comp_env - peak) * c;
        const float gain = plain_compressor_gain(comp_env, fx.comp_threshold_db, fx.comp_ratio);
        // The makeup gain applies to every frame, including those below the threshold.
        sound[i] *= gain * makeup;
        sound[i + 1] *= gain * makeup;
      }
    }
    const std::size_t values = 2 * delay_frames(fx.delay_ms);
    if (values == 0) {
      // Emptying the queue means that a delay turned on later starts with silence, not with old
      // sound.
      delay.clear();
      return;
    }
    // A changed length also restarts from silence and drops what was queued.
    if (delay.size() != values) delay.assign(values, 0.0f);
    for (float& v : sound) {
      // Pushing before popping gives a delay of exactly the queue's length. With two zeros queued,
      // a new value a makes 0, 0, a; the first zero goes out and a follows two values later.
      delay.push_back(v);
      v = delay.front();
      delay.pop_front();
    }
  }
};

TEST(CompressorCurve, FollowsTheDecibelRuleWithin1e5) {
  // Envelopes from far below the −120 dB floor to well above full scale, densest around the
  // thresholds, for settings across their ranges.
  std::vector<float> envelopes{0.0f, 0.000001f, 0.0000011f, 1.0f, 4.0f, 1e10f};
  for (float db = -160.0f; db <= 40.0f; db += 0.0137f) envelopes.push_back(std::pow(10.0f, db / 20.0f));
  std::vector<float> gains(envelopes.size());
  for (const float threshold : {-120.0f, -60.0f, -18.0f, -3.5f, 0.0f, 12.0f}) {
    for (const float ratio : {0.5f, 1.0f, 1.01f, 2.0f, 4.0f, 20.0f, 1000.0f}) {
      SCOPED_TRACE(testing::Message() << "threshold " << threshold << " ratio " << ratio);
      CompressorCurve(threshold, ratio).gains(envelopes, gains);
      for (std::size_t i = 0; i < envelopes.size(); ++i) {
        const float plain = plain_compressor_gain(envelopes[i], threshold, ratio);
        // The margin is relative to the gain, so strong reductions are held as closely as slight
        // ones; the tiny constant only matters for gains near zero.
        ASSERT_NEAR(gains[i], plain, 1e-5f * plain + 1e-30f) << "envelope " << envelopes[i];
        ASSERT_LE(gains[i], 1.0f);
      }
    }
  }
}

TEST(CompressorCurve, NaNEnvelopeIsNotReducedAndNoLevelIsInfinite) {
  // Infinity is checked by itself because the plain rule cannot serve here: it would subtract
  // infinity from infinity and give NaN.
  const std::vector<float> envelopes{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
  std::vector<float> gains(2);
  CompressorCurve(-18.0f, 4.0f).gains(envelopes, gains);
  EXPECT_EQ(gains[0], 1.0f);
  EXPECT_TRUE(std::isfinite(gains[1]));
  EXPECT_LT(gains[1], 1e-20f);
}

// Test sound that makes every stage work: a tone swept in frequency whose loudness jumps
// between loud, quiet (under the gate) and silent, with noise, and the channels differing.
std::vector<float> varied_sound(std::size_t frames, std::uint32_t seed) {
  // A fixed seed repeats the same sound on each run, so a failure can be reproduced.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> sound;
  float phase = 0.0f;
  float loudness = 0.5f;
  for (std::size_t i = 0; i < frames; ++i) {
    // Each loudness lasts 700 frames, giving the envelopes time to move. 0.002 is about −54 dB,
    // below a gate at −40.
    if (i % 700 == 0) loudness = std::array{1.2f, 0.5f, 0.002f, 0.0f, 0.05f}[random() % 5];
    phase += 0.01f + 0.3f * float(i % 4000) / 4000.0f;
    sound.push_back(loudness * (std::sin(phase) + 0.1f * noise(random)));
    sound.push_back(loudness * (0.7f * std::cos(phase * 1.3f) + 0.1f * noise(random)));
  }
  return sound;
}

// Runs both over consecutive ticks of `sizes` values with `fx`, checking the sound and the
// state after each tick. The equaliser, the gate and the compressor's envelope follow the rule
// exactly; the compressor's gain lies within 1e-5 of it.
void expect_same_as_rule(const AudioFx& fx, std::initializer_list<std::size_t> sizes, std::uint32_t seed) {
  // One state on each side serves all the ticks, so an error carried from one tick into the next
  // is caught.
  Processor processor;
  PlainEffects plain;
  std::size_t total = 0;
  for (const std::size_t n : sizes) total += n;
  // Two values per frame, and one frame more to cover an odd total: 18779 values need 9390 frames.
  const std::vector<float> source = varied_sound(total / 2 + 1, seed);
  std::size_t at = 0;
  for (const std::size_t n : sizes) {
    SCOPED_TRACE(testing::Message() << "tick at value " << at);
    std::vector<float> fast(source.begin() + at, source.begin() + at + n);
    std::vector<float> rule = fast;
    at += n;
    apply_effects(processor, fx, fast);
    plain.run(fx, rule);
    for (std::size_t i = 0; i < n; ++i) {
      if (fx.compressor) ASSERT_NEAR(fast[i], rule[i], 1e-5f * std::max(1.0f, std::abs(rule[i]))) << i;
      else ASSERT_EQ(fast[i], rule[i]) << i;
    }
    // Compared exactly even when the compressor runs, since its approximated gain comes after the
    // filters and envelopes and does not feed back into them.
    for (std::size_t c = 0; c < 2; ++c) {
      for (std::size_t s = 0; s < 3; ++s) {
        ASSERT_EQ(processor.filters[c][s].z1, plain.filters[c][s].z1);
        ASSERT_EQ(processor.filters[c][s].z2, plain.filters[c][s].z2);
      }
    }
    ASSERT_EQ(processor.gate_env, plain.gate_env);
    ASSERT_EQ(processor.comp_env, plain.comp_env);
  }
}

TEST(AudioEffects, EveryCombinationOfStagesFollowsTheRule) {
  // The three low bits choose the stages: 5, for example, is the equaliser and the compressor
  // without the gate. The input gain is on throughout, and the delay joins only when all three are
  // on.
  for (int stages = 0; stages < 8; ++stages) {
    AudioFx fx;
    fx.gain_db = 2.5f;
    fx.eq = stages & 1;
    fx.low_db = 6.0f;
    fx.mid_db = -4.5f;
    fx.high_db = 3.0f;
    fx.gate = stages & 2;
    fx.gate_db = -40.0f;
    fx.compressor = stages & 4;
    fx.comp_threshold_db = -24.0f;
    fx.comp_ratio = 3.0f;
    fx.comp_makeup_db = 6.0f;
    fx.delay_ms = stages == 7 ? 7.5f : 0.0f;
    SCOPED_TRACE(testing::Message() << "stages " << stages);
    // Ticks of 30 and 144 fps, one longer than a pass, and an odd one.
    expect_same_as_rule(fx, {3200, 3200, 666, 513, 8000, 3200}, stages);
  }
}

TEST(AudioEffects, SettingsAcrossTheirRangesFollowTheRule) {
  struct Case {
    float threshold, ratio, makeup, gate_db, low, mid, high;
  };
  for (const Case c : {Case{-60.0f, 20.0f, 24.0f, -70.0f, -12.0f, 12.0f, -12.0f},
                       Case{0.0f, 1.0f, 0.0f, -20.0f, 12.0f, 0.0f, 12.0f},
                       Case{-6.0f, 1.5f, -6.0f, -90.0f, 0.0f, -12.0f, 0.0f},
                       Case{-100.0f, 1000.0f, 3.0f, 0.0f, 1.0f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " ratio " << c.ratio);
    AudioFx fx;
    fx.eq = fx.gate = fx.compressor = true;
    fx.comp_threshold_db = c.threshold;
    fx.comp_ratio = c.ratio;
    fx.comp_makeup_db = c.makeup;
    fx.gate_db = c.gate_db;
    fx.low_db = c.low;
    fx.mid_db = c.mid;
    fx.high_db = c.high;
    // The odd tick of 1601 values makes the next one start in the middle of a source frame; both
    // sides get the same values, so they must still agree.
    expect_same_as_rule(fx, {3200, 3200, 3200, 1601, 3200}, 11);
  }
}

TEST(AudioEffects, InputsTogetherGiveWhatEachGivesAlone) {
  // The same stages with different settings, over ticks of either frame rate, in groups of
  // every size.
  for (int stages = 1; stages < 8; ++stages) {
    SCOPED_TRACE(testing::Message() << "stages " << stages);
    std::array<AudioFx, voices_per_pass> fx;
    for (std::size_t k = 0; k < voices_per_pass; ++k) {
      const bool odd = k % 2 == 1;
      fx[k].eq = stages & 1;
      fx[k].gate = stages & 2;
      fx[k].compressor = stages & 4;
      fx[k].gain_db = odd ? -3.0f : 0.0f;
      fx[k].low_db = odd ? -9.0f : 6.0f - float(k);
      fx[k].high_db = odd ? 4.0f : -2.0f;
      fx[k].gate_db = odd ? -25.0f : -40.0f + float(k);
      fx[k].comp_threshold_db = odd ? -10.0f : -24.0f;
      fx[k].comp_ratio = odd ? 8.0f : 3.0f + float(k);
      fx[k].comp_makeup_db = odd ? 0.0f : 6.0f;
      fx[k].delay_ms = odd ? 5.0f : 0.0f;
      // Voices may share a pass although their gains, thresholds and delays differ; the stages
      // switched on are the same.
      ASSERT_TRUE(pairs_with(fx[0], fx[k]));
    }
    for (std::size_t count = 2; count <= voices_per_pass; ++count) {
      SCOPED_TRACE(testing::Message() << count << " together");
      // Fresh state for each group size, so that no group inherits filters or envelopes from the
      // one before.
      std::array<Processor, voices_per_pass> together, alone;
      std::vector<std::vector<float>> sources;
      for (std::size_t k = 0; k < count; ++k) sources.push_back(varied_sound(8000, 21 + std::uint32_t(k)));
      std::size_t at = 0;
      for (const std::size_t n : {3200, 666, 3200, 666}) {
        std::vector<std::vector<float>> grouped;
        for (const auto& source : sources) grouped.emplace_back(source.begin() + at, source.begin() + at + n);
        // The copy has to be taken before the group runs, because the effects overwrite their
        // sound in place.
        auto single = grouped;
        at += n;
        std::vector<EffectsVoice> voices;
        // The voices refer to the processors, settings and sound held outside, so grouped must not
        // be resized until the call is done.
        for (std::size_t k = 0; k < count; ++k) voices.push_back({&together[k], &fx[k], grouped[k]});
        apply_effects(voices);
        for (std::size_t k = 0; k < count; ++k) {
          apply_effects(alone[k], fx[k], single[k]);
          // Exact equality, with the compressor too: grouping may not change a single bit.
          ASSERT_EQ(grouped[k], single[k]) << "input " << k;
          ASSERT_EQ(together[k].gate_env, alone[k].gate_env);
          ASSERT_EQ(together[k].comp_env, alone[k].comp_env);
          for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t s = 0; s < 3; ++s) {
              ASSERT_EQ(together[k].filters[c][s].z1, alone[k].filters[c][s].z1);
              ASSERT_EQ(together[k].filters[c][s].z2, alone[k].filters[c][s].z2);
            }
        }
      }
    }
  }
  AudioFx eq_only, gate_only;
  eq_only.eq = gate_only.gate = true;
  // Inputs with different stages cannot share a pass.
  EXPECT_FALSE(pairs_with(eq_only, gate_only));
}

}  // namespace
}  // namespace zelvan::studio
