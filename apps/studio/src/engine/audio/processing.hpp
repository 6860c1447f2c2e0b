#pragma once
// The sound of one input on its way to the buses: its effects (gain, three-band equaliser,
// noise gate, compressor, delay) and the fader gain that sets how loud it is heard.
//
// Sound is interleaved stereo f32 at 48 000 Hz: even positions left, odd positions right.
// Everything here runs on the mixer thread; the per-value loops allocate nothing.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "zelvan/studio/audio_settings.hpp"
#include "zelvan/studio/config.hpp"
#include "engine/shared.hpp"

namespace zelvan::studio {

inline constexpr std::uint32_t audio_rate = 48000;

// One second-order section in transposed direct form II; coefficients already divided by a0.
struct Biquad {
  float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
  float z1 = 0.0f, z2 = 0.0f;

  float run(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  // Takes the coefficients of `design`, keeping this section's state.
  void set_coefficients(const Biquad& design);
};

// The equaliser's sections: a low shelf at 120 Hz, a peak at 1 kHz and a high shelf at 8 kHz.
enum class EqBand { Low, Mid, High };

// The section of `band` for a gain in dB (zero state). At 0 dB it passes sound unchanged.
Biquad design_band(EqBand band, float gain_db);

// The audio-effect state of one input, kept by the mixer across ticks.
struct Processor {
  // The delay line: a ring of 2·d values read and written at `delay_at`; empty with no delay.
  std::vector<float> delay;
  std::size_t delay_at = 0;
  // Per channel (left, right): the low, mid and high sections.
  std::array<std::array<Biquad, 3>, 2> filters{};
  // The band gains `filters` was designed for; NaN until the first design.
  std::array<float, 3> eq_gains{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::quiet_NaN()};
  float gate_env = 0.0f;  // 0: the gate starts closed
  float comp_env = 0.0f;
};

// The longest delay used. A delay read from a file is otherwise unbounded, and a huge one would
// ask for more memory than the machine has; 10 s is far beyond any lip-sync correction.
inline constexpr float max_delay_ms = 10'000.0f;

// Sample frames of delay for `delay_ms`: negative and NaN give 0, more than max_delay_ms counts
// as max_delay_ms.
std::size_t delay_frames(float delay_ms);

// Whether any effect changes the sound; inputs without one skip the effects and keep no state.
bool needs_effects(const AudioFx& fx);

// Runs gain, equaliser, gate, compressor and delay over `sound` in that order.
void apply_effects(Processor& processor, const AudioFx& fx, std::span<float> sound);

// Whether two inputs' effects can run together: the same stages are on.
bool pairs_with(const AudioFx& a, const AudioFx& b);

// One input's part in effects run together; pointers are never null.
struct EffectsVoice {
  Processor* processor;
  const AudioFx* fx;
  std::span<float> sound;
};

// The most inputs whose effects run together.
inline constexpr std::size_t voices_per_pass = 4;

// apply_effects on up to voices_per_pass inputs at once (at least one), with the same result as
// one after the other: they run side by side in the processor's vector lanes, so that each
// hides the others' waits on its running state. For inputs that pair (`pairs_with`); with
// several, their sounds are of the same even length.
void apply_effects(std::span<const EffectsVoice> voices);

// The fader gain of input `id`: 0 when muted, else F × volume², where F is 1 unless the input
// follows video, in which case F is how much of its picture is on air (transition progress at
// `now`, T-bar position, or program) raised to the alpha of any overlay showing it.
float fader_gain(const InputConfig& config, std::uint64_t id, const EngineState& snapshot,
                 std::chrono::steady_clock::time_point now);

// The largest |value| at even positions and at odd positions, each × gain; NaN is no peak.
Levels peak_levels(std::span<const float> sound, float gain = 1.0f);

}  // namespace zelvan::studio
