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

// Four float lanes: the left and right values of a frame of one input in lanes 0 and 1, and of
// a second input, when two are processed together, in lanes 2 and 3 (else at 0).
using Lanes = float __attribute__((vector_size(16)));
using Bits = std::int32_t __attribute__((vector_size(16)));

// One input's part in a pass of the chain: its effect state, settings and sound.
struct Voice {
  Processor& p;
  const AudioFx& fx;
  std::span<float> sound;
};

// One equaliser section in every lane, each lane its channel's section.
struct LaneSection {
  Lanes b0, b1, b2, a1, a2, z1, z2;

  LaneSection(const Biquad& l0, const Biquad& l1, const Biquad& l2, const Biquad& l3)
      : b0{l0.b0, l1.b0, l2.b0, l3.b0}, b1{l0.b1, l1.b1, l2.b1, l3.b1}, b2{l0.b2, l1.b2, l2.b2, l3.b2},
        a1{l0.a1, l1.a1, l2.a1, l3.a1}, a2{l0.a2, l1.a2, l2.a2, l3.a2}, z1{l0.z1, l1.z1, l2.z1, l3.z1},
        z2{l0.z2, l1.z2, l2.z2, l3.z2} {}

  Lanes run(Lanes x) {
    const Lanes y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  // Writes the state of lanes `first` and `first` + 1 back; the coefficients did not change.
  void store(std::size_t first, Biquad& left, Biquad& right) const {
    left.z1 = z1[first];
    left.z2 = z2[first];
    right.z1 = z1[first + 1];
    right.z2 = z2[first + 1];
  }
};

// max(|left|, |right|) of each frame, in both of its lanes. The choices are lane-wise masks: a
// branch that the processor mispredicts would throw away the frames it is working on ahead.
inline Lanes peak_of(Lanes frames) {
  const Lanes magnitude = Lanes(Bits(frames) & 0x7fffffff);
  const Lanes left = __builtin_shufflevector(magnitude, magnitude, 0, 0, 2, 2);
  const Lanes right = __builtin_shufflevector(magnitude, magnitude, 1, 1, 3, 3);
  return left < right ? right : left;  // std::max, NaN included
}

// A value per input, in the lanes of its frame.
inline Lanes per_input(float first, float second) { return Lanes{first, first, second, second}; }

// Equaliser, gate and compressor in one pass over the sound, frame by frame, for one input or,
// with `Two`, for two side by side. Each stage keeps a running state (filter memories,
// envelopes) whose update waits on the previous frame's, so in separate passes every stage
// would wait on its own chain; in one loop the processor runs the chains side by side. The
// stages' arithmetic is the plain rule, value for value, except for the compressor's gain,
// which follows its envelope a pass later through CompressorCurve. State lives in locals: the
// compiler must otherwise assume a store into the sound changes it. Two sounds are of the same
// even length.
template <bool Eq, bool Gate, bool Compress, bool Two>
[[gnu::always_inline]] inline void run_chain(Voice a, Voice b) {
  const Biquad none{};
  auto& a_left = a.p.filters[0];
  auto& a_right = a.p.filters[1];
  const auto section = [&](std::size_t k) {
    return Two ? LaneSection(a_left[k], a_right[k], b.p.filters[0][k], b.p.filters[1][k])
               : LaneSection(a_left[k], a_right[k], none, none);
  };
  LaneSection low = section(0), mid = section(1), high = section(2);
  // The envelopes and the values they meet sit in both lanes of their input.
  Lanes gate_env = per_input(a.p.gate_env, Two ? b.p.gate_env : 0.0f);
  Lanes comp_env = per_input(a.p.comp_env, Two ? b.p.comp_env : 0.0f);
  const Lanes one = Lanes{} + 1.0f, zero{};
  const Lanes gate_threshold =
      Gate ? per_input(db_to_gain(a.fx.gate_db), Two ? db_to_gain(b.fx.gate_db) : 0.0f) : zero;
  const std::array<float, 2> makeup{Compress ? db_to_gain(a.fx.comp_makeup_db) : 1.0f,
                                    Compress && Two ? db_to_gain(b.fx.comp_makeup_db) : 1.0f};
  const std::array curves{CompressorCurve(a.fx.comp_threshold_db, a.fx.comp_ratio),
                          CompressorCurve(b.fx.comp_threshold_db, b.fx.comp_ratio)};
  std::array<std::array<float, pass_frames>, 2> envelopes;
  std::array<float, pass_frames> gains;

  const std::size_t frames = a.sound.size() / 2;
  for (std::size_t first = 0; first < frames; first += pass_frames) {
    const std::size_t count = std::min(pass_frames, frames - first);
    const std::array<float*, 2> pass{a.sound.data() + 2 * first, Two ? b.sound.data() + 2 * first : nullptr};
    for (std::size_t f = 0; f < count; ++f) {
      Lanes frame{pass[0][2 * f], pass[0][2 * f + 1]};
      if constexpr (Two) frame = Lanes{frame[0], frame[1], pass[1][2 * f], pass[1][2 * f + 1]};
      if constexpr (Eq) frame = high.run(mid.run(low.run(frame)));
      if constexpr (Gate) {
        // The envelope never leaves [0, 1], so "target above it" is "target 1" (at 1 both
        // coefficients give 1): the choice of coefficient does not wait on the envelope.
        const auto open = peak_of(frame) >= gate_threshold;
        const Lanes target = open ? one : zero;
        const Lanes c = open ? Lanes{} + gate_attack : Lanes{} + gate_release;
        gate_env = target + (gate_env - target) * c;
        frame *= gate_env;
      }
      if constexpr (Compress) {
        const Lanes peak = peak_of(frame);
        const Lanes c = peak > comp_env ? Lanes{} + comp_attack : Lanes{} + comp_release;
        comp_env = peak + (comp_env - peak) * c;
        envelopes[0][f] = comp_env[0];
        if constexpr (Two) envelopes[1][f] = comp_env[2];
      }
      pass[0][2 * f] = frame[0];
      pass[0][2 * f + 1] = frame[1];
      if constexpr (Two) {
        pass[1][2 * f] = frame[2];
        pass[1][2 * f + 1] = frame[3];
      }
    }
    for (std::size_t v = 0; Compress && v < (Two ? 2 : 1); ++v) {
      curves[v].gains(std::span(envelopes[v]).first(count), gains);
      for (std::size_t f = 0; f < count; ++f) {
        const float g = gains[f] * makeup[v];
        pass[v][2 * f] *= g;
        pass[v][2 * f + 1] *= g;
      }
    }
  }
  if constexpr (Eq) {
    low.store(0, a_left[0], a_right[0]);
    mid.store(0, a_left[1], a_right[1]);
    high.store(0, a_left[2], a_right[2]);
    if constexpr (Two) {
      auto& b_left = b.p.filters[0];
      auto& b_right = b.p.filters[1];
      low.store(2, b_left[0], b_right[0]);
      mid.store(2, b_left[1], b_right[1]);
      high.store(2, b_left[2], b_right[2]);
    }
    // An odd last value has no partner: only the equaliser, which runs value by value, takes it.
    if (!Two && a.sound.size() % 2 == 1)
      a.sound.back() = a_left[2].run(a_left[1].run(a_left[0].run(a.sound.back())));
  }
  a.p.gate_env = gate_env[0];
  a.p.comp_env = comp_env[0];
  if constexpr (Two) {
    b.p.gate_env = gate_env[2];
    b.p.comp_env = comp_env[2];
  }
}

int stages_of(const AudioFx& fx) { return (fx.eq ? 1 : 0) | (fx.gate ? 2 : 0) | (fx.compressor ? 4 : 0); }

template <bool Two>
[[gnu::always_inline]] inline void run_chain_for(int stages, Voice a, Voice b) {
  switch (stages) {
    case 1: return run_chain<true, false, false, Two>(a, b);
    case 2: return run_chain<false, true, false, Two>(a, b);
    case 3: return run_chain<true, true, false, Two>(a, b);
    case 4: return run_chain<false, false, true, Two>(a, b);
    case 5: return run_chain<true, false, true, Two>(a, b);
    case 6: return run_chain<false, true, true, Two>(a, b);
    case 7: return run_chain<true, true, true, Two>(a, b);
    default: return;
  }
}

// The chain for the stages that are on, for `a` alone or, given `b` with the same stages, for
// both. Built for AVX2 as well: its three-operand forms save the register copies the chain is
// full of; the templates are inlined into each version.
ZELVAN_AUDIO_KERNEL void run_stages(Voice a, const Voice* b) {
  if (b) run_chain_for<true>(stages_of(a.fx), a, *b);
  else run_chain_for<false>(stages_of(a.fx), a, a);
}

// The gain stage, rounded as the rule rounds it.
void gain_stage(const AudioFx& fx, std::span<float> sound) {
  const float gain = db_to_gain(fx.gain_db);
  if (std::abs(gain - 1.0f) > 0.0001f) apply_gain(sound, gain);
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
  gain_stage(fx, sound);
  if (fx.eq) design_equaliser(processor, fx);
  run_stages({processor, fx, sound}, nullptr);
  delay(processor, fx, sound);
}

bool pairs_with(const AudioFx& a, const AudioFx& b) { return stages_of(a) == stages_of(b); }

void apply_effects(Processor& first, const AudioFx& first_fx, std::span<float> first_sound, Processor& second,
                   const AudioFx& second_fx, std::span<float> second_sound) {
  gain_stage(first_fx, first_sound);
  gain_stage(second_fx, second_sound);
  if (first_fx.eq) design_equaliser(first, first_fx);
  if (second_fx.eq) design_equaliser(second, second_fx);
  const Voice second_voice{second, second_fx, second_sound};
  run_stages({first, first_fx, first_sound}, &second_voice);
  delay(first, first_fx, first_sound);
  delay(second, second_fx, second_sound);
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
