#include "engine/audio/processing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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
constexpr std::size_t lanes_per_pass = 2 * voices_per_pass;

// Eight float lanes: the left and right values of a frame of up to four inputs, input v in
// lanes 2v and 2v + 1; the lanes of missing inputs run on silence, and nobody reads them.
using Lanes = float __attribute__((vector_size(32)));
using Bits = std::int32_t __attribute__((vector_size(32)));

// One equaliser section in every lane, each lane its channel's section.
struct LaneSection {
  Lanes b0, b1, b2, a1, a2, z1, z2;

  // From the sections of the lanes, in lane order.
  explicit LaneSection(const std::array<const Biquad*, lanes_per_pass>& of)
      : b0{of[0]->b0, of[1]->b0, of[2]->b0, of[3]->b0, of[4]->b0, of[5]->b0, of[6]->b0, of[7]->b0},
        b1{of[0]->b1, of[1]->b1, of[2]->b1, of[3]->b1, of[4]->b1, of[5]->b1, of[6]->b1, of[7]->b1},
        b2{of[0]->b2, of[1]->b2, of[2]->b2, of[3]->b2, of[4]->b2, of[5]->b2, of[6]->b2, of[7]->b2},
        a1{of[0]->a1, of[1]->a1, of[2]->a1, of[3]->a1, of[4]->a1, of[5]->a1, of[6]->a1, of[7]->a1},
        a2{of[0]->a2, of[1]->a2, of[2]->a2, of[3]->a2, of[4]->a2, of[5]->a2, of[6]->a2, of[7]->a2},
        z1{of[0]->z1, of[1]->z1, of[2]->z1, of[3]->z1, of[4]->z1, of[5]->z1, of[6]->z1, of[7]->z1},
        z2{of[0]->z2, of[1]->z2, of[2]->z2, of[3]->z2, of[4]->z2, of[5]->z2, of[6]->z2, of[7]->z2} {}

  // In place: a vector passed or returned by value would change the calling convention
  // between the AVX2 and the default build (so would the helpers below).
  [[gnu::always_inline]] void run(Lanes& x) {
    const Lanes y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    x = y;
  }
  // Writes the state of one lane back; the coefficients did not change.
  void store(std::size_t lane, Biquad& section) const {
    section.z1 = z1[lane];
    section.z2 = z2[lane];
  }
};

// max(|left|, |right|) of each frame, in both of its lanes. The choices are lane-wise masks: a
// branch that the processor mispredicts would throw away the frames it is working on ahead.
[[gnu::always_inline]] inline void peak_of(const Lanes& frames, Lanes& peak) {
  const Lanes magnitude = Lanes(Bits(frames) & 0x7fffffff);
  const Lanes left = __builtin_shufflevector(magnitude, magnitude, 0, 0, 2, 2, 4, 4, 6, 6);
  const Lanes right = __builtin_shufflevector(magnitude, magnitude, 1, 1, 3, 3, 5, 5, 7, 7);
  peak = left < right ? right : left;  // std::max, NaN included
}

// A value per input, in the lanes of its frame.
[[gnu::always_inline]] inline void per_input(const std::array<float, voices_per_pass>& v, Lanes& lanes) {
  lanes = Lanes{v[0], v[0], v[1], v[1], v[2], v[2], v[3], v[3]};
}

// The frame of each input at `f` of its pass, side by side.
[[gnu::always_inline]] inline void load_frames(const std::array<float*, voices_per_pass>& pass, std::size_t f,
                                               Lanes& frames) {
  std::array<float, lanes_per_pass> values;
  for (std::size_t v = 0; v < voices_per_pass; ++v) std::memcpy(&values[2 * v], pass[v] + 2 * f, 2 * sizeof(float));
  std::memcpy(&frames, values.data(), sizeof frames);
}

// Equaliser, gate and compressor in one pass over the sound, frame by frame, for up to four
// inputs side by side. Each stage keeps a running state (filter memories, envelopes) whose
// update waits on the previous frame's, so in separate passes every stage would wait on its
// own chain; in one loop the processor runs the chains, and the inputs, side by side. The
// stages' arithmetic is the plain rule, value for value, except for the compressor's gain,
// which follows its envelope a pass later through CompressorCurve. State lives in locals: the
// compiler must otherwise assume a store into the sound changes it.
template <bool Eq, bool Gate, bool Compress>
[[gnu::always_inline]] inline void run_chain(std::span<const EffectsVoice> voices) {
  constexpr std::size_t n = voices_per_pass;
  const std::size_t count = voices.size();
  // Missing inputs run on a state and a sound of their own.
  std::array<Processor, n> idle;
  std::array<float, 2 * pass_frames> idle_sound{};
  std::array<Processor*, n> p;
  for (std::size_t v = 0; v < n; ++v) p[v] = v < count ? voices[v].processor : &idle[v];
  const auto section = [&](std::size_t k) {
    std::array<const Biquad*, lanes_per_pass> of;
    for (std::size_t lane = 0; lane < lanes_per_pass; ++lane) of[lane] = &p[lane / 2]->filters[lane % 2][k];
    return LaneSection(of);
  };
  LaneSection low = section(0), mid = section(1), high = section(2);
  // The envelopes and the values they meet sit in both lanes of their input.
  std::array<float, n> values{};
  Lanes gate_env, comp_env, gate_threshold;
  for (std::size_t v = 0; v < n; ++v) values[v] = p[v]->gate_env;
  per_input(values, gate_env);
  for (std::size_t v = 0; v < n; ++v) values[v] = p[v]->comp_env;
  per_input(values, comp_env);
  for (std::size_t v = 0; Gate && v < count; ++v) values[v] = db_to_gain(voices[v].fx->gate_db);
  per_input(values, gate_threshold);
  const Lanes one = Lanes{} + 1.0f, zero{};
  std::array<float, n> makeup{};
  std::array<CompressorCurve, n> curves{CompressorCurve(0.0f, 1.0f), CompressorCurve(0.0f, 1.0f),
                                        CompressorCurve(0.0f, 1.0f), CompressorCurve(0.0f, 1.0f)};
  for (std::size_t v = 0; Compress && v < count; ++v) {
    makeup[v] = db_to_gain(voices[v].fx->comp_makeup_db);
    curves[v] = CompressorCurve(voices[v].fx->comp_threshold_db, voices[v].fx->comp_ratio);
  }
  std::array<Lanes, pass_frames> envelope_lanes;
  std::array<float, pass_frames> envelopes, gains;

  const std::size_t frames = voices[0].sound.size() / 2;
  for (std::size_t first = 0; first < frames; first += pass_frames) {
    const std::size_t length = std::min(pass_frames, frames - first);
    std::array<float*, n> pass;
    for (std::size_t v = 0; v < n; ++v) pass[v] = v < count ? voices[v].sound.data() + 2 * first : idle_sound.data();
    for (std::size_t f = 0; f < length; ++f) {
      Lanes frame, peak;
      load_frames(pass, f, frame);
      if constexpr (Eq) {
        low.run(frame);
        mid.run(frame);
        high.run(frame);
      }
      if constexpr (Gate) {
        // The envelope never leaves [0, 1], so "target above it" is "target 1" (at 1 both
        // coefficients give 1): the choice of coefficient does not wait on the envelope.
        peak_of(frame, peak);
        const auto open = peak >= gate_threshold;
        const Lanes target = open ? one : zero;
        const Lanes c = open ? Lanes{} + gate_attack : Lanes{} + gate_release;
        gate_env = target + (gate_env - target) * c;
        frame *= gate_env;
      }
      if constexpr (Compress) {
        peak_of(frame, peak);
        const Lanes c = peak > comp_env ? Lanes{} + comp_attack : Lanes{} + comp_release;
        comp_env = peak + (comp_env - peak) * c;
        envelope_lanes[f] = comp_env;
      }
      std::array<float, lanes_per_pass> out;
      std::memcpy(out.data(), &frame, sizeof frame);
      for (std::size_t v = 0; v < n; ++v) std::memcpy(pass[v] + 2 * f, &out[2 * v], 2 * sizeof(float));
    }
    for (std::size_t v = 0; Compress && v < count; ++v) {
      for (std::size_t f = 0; f < length; ++f) envelopes[f] = envelope_lanes[f][2 * v];
      curves[v].gains(std::span(envelopes).first(length), gains);
      for (std::size_t f = 0; f < length; ++f) {
        const float g = gains[f] * makeup[v];
        pass[v][2 * f] *= g;
        pass[v][2 * f + 1] *= g;
      }
    }
  }
  for (std::size_t v = 0; v < count; ++v) {
    for (std::size_t c = 0; Eq && c < 2; ++c) {
      low.store(2 * v + c, p[v]->filters[c][0]);
      mid.store(2 * v + c, p[v]->filters[c][1]);
      high.store(2 * v + c, p[v]->filters[c][2]);
    }
    p[v]->gate_env = gate_env[2 * v];
    p[v]->comp_env = comp_env[2 * v];
  }
  // An odd last value has no partner: only the equaliser, which runs value by value, takes it.
  const std::span<float> sound = voices[0].sound;
  if (Eq && count == 1 && sound.size() % 2 == 1) {
    auto& left = p[0]->filters[0];
    sound.back() = left[2].run(left[1].run(left[0].run(sound.back())));
  }
}

int stages_of(const AudioFx& fx) { return (fx.eq ? 1 : 0) | (fx.gate ? 2 : 0) | (fx.compressor ? 4 : 0); }

// The chain for the stages that are on, which every voice shares. Built for AVX2 as well: its
// eight lanes take four inputs in a step, and its three-operand forms save the register copies
// the chain is full of; the templates are inlined into each version.
ZELVAN_AUDIO_KERNEL void run_stages(std::span<const EffectsVoice> voices) {
  switch (stages_of(*voices[0].fx)) {
    case 1: return run_chain<true, false, false>(voices);
    case 2: return run_chain<false, true, false>(voices);
    case 3: return run_chain<true, true, false>(voices);
    case 4: return run_chain<false, false, true>(voices);
    case 5: return run_chain<true, false, true>(voices);
    case 6: return run_chain<false, true, true>(voices);
    case 7: return run_chain<true, true, true>(voices);
    default: return;
  }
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
  const EffectsVoice voice{&processor, &fx, sound};
  apply_effects(std::span(&voice, 1));
}

bool pairs_with(const AudioFx& a, const AudioFx& b) { return stages_of(a) == stages_of(b); }

void apply_effects(std::span<const EffectsVoice> voices) {
  for (const EffectsVoice& voice : voices) {
    gain_stage(*voice.fx, voice.sound);
    if (voice.fx->eq) design_equaliser(*voice.processor, *voice.fx);
  }
  run_stages(voices);
  for (const EffectsVoice& voice : voices) delay(*voice.processor, *voice.fx, voice.sound);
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
