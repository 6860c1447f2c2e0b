#pragma once
// The sound half of a mixer tick: every input's processed sound added into the eight buses,
// the stinger's sound, the master and bus controls with hard clipping and meters, the sound of
// inputs that feed an output alone, and the headphone feed. Bus 0 is the master.
//
// Runs on the mixer thread only, as steps of the mixer's tick (Mixer::tick gives their order:
// `begin`, `add_inputs`, `mix_buses`, then the outputs take the buses, then `feed_headphones`).
// Each step takes the locks of shared.hpp it needs.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/processing.hpp"
#include "engine/shared.hpp"
#include "engine/tick_work.hpp"

namespace zelvan::studio {

// The gains of the buses: the master's follows its fader, its mute and fade to black; the
// others their own fader and mute. Faders act as their square.
std::array<float, bus_count> bus_gains(const EngineState& snapshot);

// Scales the bus by gain, clips it to [−1, 1] and gives its peaks after clipping.
Levels master_bus(std::span<float> bus, float gain);

// What the headphones hear, written into `out` (one period): the master, a bus (silence for a
// bus that does not exist) or the solo sound (silence without one), scaled by volume² and
// clipped to [−1, 1].
void headphone_samples(const MonitorSource& source, const std::array<std::vector<float>, bus_count>& buses,
                       const std::optional<std::vector<float>>& solo, float volume, std::span<float> out);

class SoundMixer {
 public:
  // Sample frames per period at this frame rate: ⌊48000 / fps⌋.
  explicit SoundMixer(std::uint32_t fps);

  std::size_t samples_per_tick() const { return samples_per_tick_; }

  // Silent buses of the tick's length, and the inputs that feed an output of their own (under
  // the `outputs` lock).
  void begin(TickWork& work, Shared& shared);
  // Every listed input's sound for this tick (the sound that ends at the tick's instant), in list
  // order: taken, processed, faded, routed;
  // writes each input's `level`. Called with the `inputs` lock held (`inputs` is the locked
  // list); takes the runtimes' audio-queue locks. Drops the effect state of inputs no longer
  // listed.
  void add_inputs(TickWork& work, std::vector<Input>& inputs, std::chrono::steady_clock::time_point now);
  // The running stinger's sound into the master bus at full level, then the bus controls,
  // clipping and meters; writes `master_level` and `bus_levels` under `state`.
  void mix_buses(TickWork& work, Shared& shared);
  // Pushes this tick's headphone sound while headphones are on (under the `headphones` lock).
  void feed_headphones(const TickWork& work, Shared& shared);

  // The effect state of an input, when it has one (for tests).
  const Processor* processor(std::uint64_t id) const;

 private:
  // An input with effects may wait for the next ones, so that up to voices_per_pass inputs run
  // their effects together: the pass ends by releasing the last group. Sums into the buses keep
  // the list order.
  void add_input(TickWork& work, Input& input, std::chrono::steady_clock::time_point now);
  // Everything after the effects: solo copy, own output, fader, routing and level.
  void finish_input(TickWork& work, Input& input, std::chrono::steady_clock::time_point now,
                    const std::vector<float>& sound);
  // Runs the waiting inputs' effects together and finishes them in their order.
  void release_waiting(TickWork& work);

  const std::size_t samples_per_tick_;
  std::unordered_map<std::uint64_t, Processor> processors_;
  // Per tick: inputs feeding an output alone, and the solo input's sound before its fader.
  std::unordered_set<std::uint64_t> output_fed_;
  std::optional<std::vector<float>> solo_;
  // The inputs drained but waiting for partners for their effects, input k with its sound in
  // sounds_[k]; the next input's goes into the first free one.
  struct Waiting {
    Input* input;
    std::chrono::steady_clock::time_point now;
  };
  std::vector<Waiting> waiting_;
  std::array<std::vector<float>, voices_per_pass> sounds_;
  std::vector<float> headphones_;  // the headphone sound of the tick
};

}  // namespace zelvan::studio
