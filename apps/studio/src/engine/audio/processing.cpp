#include "engine/audio/processing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/audio/compressor_curve.hpp"
#include "engine/audio/vector_kernel.hpp"
#include "zelvan/base/numbers.hpp"

namespace zelvan::studio {
namespace {

// cos ω0 and α = sin ω0 / (2Q) of each band at 48 kHz: 120 Hz Q 0.707, 1 kHz Q 0.9, 8 kHz Q 0.707.
struct BandShape {
  float cos_w0;
  float alpha;
};
constexpr std::array<BandShape, 3> band_shapes{{{0.9998766f, 0.011108428f},
                                                {0.9914449f, 0.072514556f},
                                                {0.5f, 0.61246496f}}};

// Envelope coefficients exp(−1 / (48000 τ)) for attack and release.
constexpr float gate_attack = 0.98963737f;    // 2 ms
constexpr float gate_release = 0.99986112f;   // 150 ms
constexpr float comp_attack = 0.99584198f;    // 5 ms
constexpr float comp_release = 0.99982643f;   // 120 ms

float db_to_gain(float db) { return std::pow(10.0f, db / 20.0f); }

ZELVAN_AUDIO_KERNEL void apply_gain(std::span<float> sound, float gain) {
  for (float& value : sound) value *= gain;
}

void design_equaliser(Processor& p, const AudioFx& fx) {
  const std::array<float, 3> gains{fx.low_db, fx.mid_db, fx.high_db};
  // Exact comparison: NaN never matches, so the first use always designs.
  if (gains == p.eq_gains) return;
  for (std::size_t band = 0; band < 3; ++band) {
    const Biquad design = design_band(static_cast<EqBand>(band), gains[band]);
    for (auto& channel : p.filters) channel[band].set_coefficients(design);
  }
  p.eq_gains = gains;
}

// Sample frames per pass of the chain: the compressor's envelopes for them are kept on the stack.
constexpr std::size_t pass_frames = 256;

// The two channels of a frame side by side (left, right, two unused lanes at 0), so that the
// equaliser runs each section on both at once with the arithmetic of one value at a time.
using Pair = float __attribute__((vector_size(16)));

// One equaliser section on a pair: lane 0 is the left channel's section, lane 1 the right's.
struct PairSection {
  Pair b0, b1, b2, a1, a2, z1, z2;

  PairSection(const Biquad& left, const Biquad& right)
      : b0{left.b0, right.b0}, b1{left.b1, right.b1}, b2{left.b2, right.b2}, a1{left.a1, right.a1},
        a2{left.a2, right.a2}, z1{left.z1, right.z1}, z2{left.z2, right.z2} {}

  Pair run(Pair x) {
    const Pair y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  // Writes the state back; the coefficients did not change.
  void store(Biquad& left, Biquad& right) const {
    left.z1 = z1[0];
    left.z2 = z2[0];
    right.z1 = z1[1];
    right.z2 = z2[1];
  }
};

// max(|left|, |right|) of the frame in every lane. The choices are lane-wise masks: a branch
// that the processor mispredicts would throw away the frames it is working on ahead.
inline Pair peak_of(Pair frame) {
  using Bits = std::int32_t __attribute__((vector_size(16)));
  const Pair magnitude = Pair(Bits(frame) & 0x7fffffff);
  const Pair left = __builtin_shufflevector(magnitude, magnitude, 0, 0, 0, 0);
  const Pair right = __builtin_shufflevector(magnitude, magnitude, 1, 1, 1, 1);
  return left < right ? right : left;  // std::max, NaN included
}

// Equaliser, gate and compressor in one pass over the sound, frame by frame. Each stage keeps
// a running state (filter memories, envelopes) whose update waits on the previous frame's, so
// in separate passes every stage would wait on its own chain; in one loop the processor runs
// the chains side by side. The stages' arithmetic is the plain rule, value for value, except
// for the compressor's gain, which follows its envelope a pass later through CompressorCurve.
// State lives in locals: the compiler must otherwise assume a store into the sound changes it.
template <bool Eq, bool Gate, bool Compress>
[[gnu::always_inline]] inline void run_chain(Processor& p, const AudioFx& fx, std::span<float> sound) {
  auto& [left, right] = p.filters;
  PairSection low(left[0], right[0]), mid(left[1], right[1]), high(left[2], right[2]);
  // The envelopes and the values they meet sit in every lane, as pairs.
  Pair gate_env = Pair{} + p.gate_env;
  Pair comp_env = Pair{} + p.comp_env;
  const Pair one = Pair{} + 1.0f, zero{};
  const Pair gate_threshold = Pair{} + (Gate ? db_to_gain(fx.gate_db) : 0.0f);
  const float makeup = Compress ? db_to_gain(fx.comp_makeup_db) : 1.0f;
  const CompressorCurve curve(fx.comp_threshold_db, fx.comp_ratio);
  std::array<float, pass_frames> envelopes;
  std::array<float, pass_frames> gains;

  const std::size_t frames = sound.size() / 2;
  for (std::size_t first = 0; first < frames; first += pass_frames) {
    const std::size_t count = std::min(pass_frames, frames - first);
    float* const pass = sound.data() + 2 * first;
    for (std::size_t f = 0; f < count; ++f) {
      Pair frame{pass[2 * f], pass[2 * f + 1]};
      if constexpr (Eq) frame = high.run(mid.run(low.run(frame)));
      if constexpr (Gate) {
        // The envelope never leaves [0, 1], so "target above it" is "target 1" (at 1 both
        // coefficients give 1): the choice of coefficient does not wait on the envelope.
        const auto open = peak_of(frame) >= gate_threshold;
        const Pair target = open ? one : zero;
        const Pair c = open ? Pair{} + gate_attack : Pair{} + gate_release;
        gate_env = target + (gate_env - target) * c;
        frame *= gate_env;
      }
      if constexpr (Compress) {
        const Pair peak = peak_of(frame);
        const Pair c = peak > comp_env ? Pair{} + comp_attack : Pair{} + comp_release;
        comp_env = peak + (comp_env - peak) * c;
        envelopes[f] = comp_env[0];
      }
      pass[2 * f] = frame[0];
      pass[2 * f + 1] = frame[1];
    }
    if constexpr (Compress) {
      curve.gains(std::span(envelopes).first(count), gains);
      for (std::size_t f = 0; f < count; ++f) {
        const float g = gains[f] * makeup;
        pass[2 * f] *= g;
        pass[2 * f + 1] *= g;
      }
    }
  }
  if constexpr (Eq) {
    low.store(left[0], right[0]);
    mid.store(left[1], right[1]);
    high.store(left[2], right[2]);
    // An odd last value has no partner: only the equaliser, which runs value by value, takes it.
    if (sound.size() % 2 == 1) sound.back() = left[2].run(left[1].run(left[0].run(sound.back())));
  }
  p.gate_env = gate_env[0];
  p.comp_env = comp_env[0];
}

// The chain for the stages that are on. Built for AVX2 as well: its three-operand forms save
// the register copies the chain is full of; the templates are inlined into each version.
ZELVAN_AUDIO_KERNEL void run_stages(Processor& p, const AudioFx& fx, std::span<float> sound) {
  switch ((fx.eq ? 1 : 0) | (fx.gate ? 2 : 0) | (fx.compressor ? 4 : 0)) {
    case 1: return run_chain<true, false, false>(p, fx, sound);
    case 2: return run_chain<false, true, false>(p, fx, sound);
    case 3: return run_chain<true, true, false>(p, fx, sound);
    case 4: return run_chain<false, false, true>(p, fx, sound);
    case 5: return run_chain<true, false, true>(p, fx, sound);
    case 6: return run_chain<false, true, true>(p, fx, sound);
    case 7: return run_chain<true, true, true>(p, fx, sound);
    default: return;
  }
}

void delay(Processor& p, const AudioFx& fx, std::span<float> sound) {
  const std::size_t values = 2 * delay_frames(fx.delay_ms);
  if (values == 0) {
    p.delay.clear();
    p.delay_at = 0;
    return;
  }
  // A new length restarts the line with silence.
  if (p.delay.size() != values) {
    p.delay.assign(values, 0.0f);
    p.delay_at = 0;
  }
  // Each value trades places with the one written `values` earlier, in runs up to the ring's end.
  while (!sound.empty()) {
    const std::size_t run = std::min(sound.size(), values - p.delay_at);
    std::swap_ranges(sound.begin(), sound.begin() + run, p.delay.begin() + p.delay_at);
    sound = sound.subspan(run);
    p.delay_at = (p.delay_at + run) % values;
  }
}

}  // namespace

void Biquad::set_coefficients(const Biquad& design) {
  b0 = design.b0;
  b1 = design.b1;
  b2 = design.b2;
  a1 = design.a1;
  a2 = design.a2;
}

Biquad design_band(EqBand band, float gain_db) {
  const auto [cos_w0, alpha] = band_shapes[static_cast<std::size_t>(band)];
  const float a = std::pow(10.0f, gain_db / 40.0f);
  const float shelf = 2.0f * std::sqrt(a) * alpha;
  float b0, b1, b2, a0, a1, a2;
  switch (band) {
    case EqBand::Low:
      b0 = a * ((a + 1) - (a - 1) * cos_w0 + shelf);
      b1 = 2 * a * ((a - 1) - (a + 1) * cos_w0);
      b2 = a * ((a + 1) - (a - 1) * cos_w0 - shelf);
      a0 = (a + 1) + (a - 1) * cos_w0 + shelf;
      a1 = -2 * ((a - 1) + (a + 1) * cos_w0);
      a2 = (a + 1) + (a - 1) * cos_w0 - shelf;
      break;
    case EqBand::Mid:
      b0 = 1 + alpha * a;
      b1 = -2 * cos_w0;
      b2 = 1 - alpha * a;
      a0 = 1 + alpha / a;
      a1 = -2 * cos_w0;
      a2 = 1 - alpha / a;
      break;
    case EqBand::High:
    default:
      b0 = a * ((a + 1) + (a - 1) * cos_w0 + shelf);
      b1 = -2 * a * ((a - 1) + (a + 1) * cos_w0);
      b2 = a * ((a + 1) + (a - 1) * cos_w0 - shelf);
      a0 = (a + 1) - (a - 1) * cos_w0 + shelf;
      a1 = 2 * ((a - 1) - (a + 1) * cos_w0);
      a2 = (a + 1) - (a - 1) * cos_w0 - shelf;
      break;
  }
  return Biquad{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

std::size_t delay_frames(float delay_ms) {
  const float ms = clamp_or_low(delay_ms, 0.0f, max_delay_ms);
  return saturating_cast<std::size_t>(ms / 1000.0f * float(audio_rate));
}

bool needs_effects(const AudioFx& fx) {
  return std::abs(fx.gain_db) > 0.01f || fx.eq || fx.gate || fx.compressor || fx.delay_ms > 0.5f;
}

void apply_effects(Processor& processor, const AudioFx& fx, std::span<float> sound) {
  const float gain = db_to_gain(fx.gain_db);
  if (std::abs(gain - 1.0f) > 0.0001f) apply_gain(sound, gain);
  if (fx.eq) design_equaliser(processor, fx);
  run_stages(processor, fx, sound);
  delay(processor, fx, sound);
}

float fader_gain(const InputConfig& config, std::uint64_t id, const EngineState& snapshot,
                 std::chrono::steady_clock::time_point now) {
  if (config.muted) return 0.0f;
  float on_air = 1.0f;
  if (config.audio_follows_video) {
    if (const auto& transition = snapshot.transition) {
      const float t = progress(*transition, now);
      on_air = std::max(transition->to == id ? t : 0.0f, transition->from == id ? 1.0f - t : 0.0f);
    } else if (const auto tbar = snapshot.tbar) {
      on_air = std::max(snapshot.preview == id ? std::max(*tbar, 0.0f) : 0.0f,
                        snapshot.program == id ? 1.0f - *tbar : 0.0f);
    } else {
      on_air = snapshot.program == id ? 1.0f : 0.0f;
    }
    for (const auto& overlay : snapshot.overlays)
      if (overlay.input == id) on_air = std::max(on_air, overlay.alpha);
  }
  return on_air * config.volume * config.volume;
}

ZELVAN_AUDIO_KERNEL Levels peak_levels(std::span<const float> sound, float gain) {
  std::int32_t left = 0, right = 0;
  for (std::size_t f = 0; f < sound.size() / 2; ++f) {
    left = std::max(left, magnitude_key(sound[2 * f] * gain));
    right = std::max(right, magnitude_key(sound[2 * f + 1] * gain));
  }
  return {magnitude_from_key(left), magnitude_from_key(right)};
}

}  // namespace zelvan::studio
