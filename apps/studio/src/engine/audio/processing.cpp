#include "engine/audio/processing.hpp"

#include <algorithm>
#include <cmath>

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
constexpr float comp_floor = 0.000001f;       // −120 dB: the level of silence

float db_to_gain(float db) { return std::pow(10.0f, db / 20.0f); }

void apply_gain(std::span<float> sound, float gain) {
  for (float& value : sound) value *= gain;
}

void equalise(Processor& p, const AudioFx& fx, std::span<float> sound) {
  const std::array<float, 3> gains{fx.low_db, fx.mid_db, fx.high_db};
  // Exact comparison: NaN never matches, so the first use always designs.
  if (gains != p.eq_gains) {
    for (std::size_t band = 0; band < 3; ++band) {
      const Biquad design = design_band(static_cast<EqBand>(band), gains[band]);
      for (auto& channel : p.filters) channel[band].set_coefficients(design);
    }
    p.eq_gains = gains;
  }
  // Channel by channel on local copies: the channels are independent, and the state stays in
  // registers instead of being reloaded after every store into the sound, which the compiler
  // must assume could alias it.
  for (std::size_t channel = 0; channel < 2; ++channel) {
    auto [low, mid, high] = p.filters[channel];
    for (std::size_t i = channel; i < sound.size(); i += 2) sound[i] = high.run(mid.run(low.run(sound[i])));
    p.filters[channel] = {low, mid, high};
  }
}

void gate(Processor& p, const AudioFx& fx, std::span<float> sound) {
  const float threshold = db_to_gain(fx.gate_db);
  float env = p.gate_env;
  for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
    const float peak = std::max(std::abs(sound[i]), std::abs(sound[i + 1]));
    const float target = peak >= threshold ? 1.0f : 0.0f;
    const float c = target > env ? gate_attack : gate_release;
    env = target + (env - target) * c;
    sound[i] *= env;
    sound[i + 1] *= env;
  }
  p.gate_env = env;
}

void compress(Processor& p, const AudioFx& fx, std::span<float> sound) {
  const float makeup = db_to_gain(fx.comp_makeup_db);
  const float ratio = std::max(fx.comp_ratio, 1.0f);
  float env = p.comp_env;
  for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
    const float peak = std::max(std::abs(sound[i]), std::abs(sound[i + 1]));
    const float c = peak > env ? comp_attack : comp_release;
    env = peak + (env - peak) * c;
    const float level = 20.0f * std::log10(std::max(env, comp_floor));
    const float over = level - fx.comp_threshold_db;
    const float gain = over > 0.0f ? db_to_gain(-(over - over / ratio)) : 1.0f;
    sound[i] *= gain * makeup;
    sound[i + 1] *= gain * makeup;
  }
  p.comp_env = env;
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
  for (float& value : sound) {
    std::swap(value, p.delay[p.delay_at]);
    if (++p.delay_at == values) p.delay_at = 0;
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
  if (fx.eq) equalise(processor, fx, sound);
  if (fx.gate) gate(processor, fx, sound);
  if (fx.compressor) compress(processor, fx, sound);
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

Levels peak_levels(std::span<const float> sound, float gain) {
  Levels peaks{0.0f, 0.0f};
  for (std::size_t i = 0; i + 1 < sound.size(); i += 2) {
    peaks.first = nan_max(peaks.first, std::abs(sound[i] * gain));
    peaks.second = nan_max(peaks.second, std::abs(sound[i + 1] * gain));
  }
  return peaks;
}

}  // namespace zelvan::studio
