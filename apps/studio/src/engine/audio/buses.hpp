#pragma once
// The sound half of a mixer tick: every input's processed sound added into the eight buses,
// the stinger's sound, the master and bus controls with hard clipping and meters, the sound of
// inputs that feed an output alone, and the headphone feed. Bus 0 is the master.
//
// Runs on the mixer thread only. The stages run in the order `run_sound_stages` gives, which
// the mixer, the tests and the benchmark all call. Each stage takes the locks of shared.hpp it
// needs.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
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
  // Sample frames per tick at this frame rate: ⌊48000 / fps⌋.
  explicit SoundMixer(std::uint32_t fps);

  std::size_t samples_per_tick() const { return samples_per_tick_; }

  // Silent buses, and the inputs that feed an output of their own (under the `outputs` lock).
  void begin(TickWork& work, Shared& shared);
  // One input's sound for this tick: drained, processed, faded, routed; writes its `level`.
  // Called with the `inputs` lock held; takes the runtime's audio-queue lock. An input with
  // effects may wait for the next ones, so that up to voices_per_pass inputs run their effects
  // together: the inputs pass ends with `end_inputs`, under the same lock. Sums into the buses
  // keep the list order.
  void add_input(TickWork& work, Input& input, std::chrono::steady_clock::time_point now);
  void end_inputs(TickWork& work);
  // The running stinger's sound into the master bus, at full level.
  void add_stinger(TickWork& work);
  // Bus controls, clipping and meters; writes `master_level` and `bus_levels` under `state`.
  void master(TickWork& work, Shared& shared);
  // Pushes this tick's headphone sound while headphones are on (under the `headphones` lock).
  void feed_headphones(const TickWork& work, Shared& shared);
  // Drops the effect state of inputs that are no longer listed.
  void forget_removed(const TickWork& work);

  // The effect state of an input, when it has one (for tests).
  const Processor* processor(std::uint64_t id) const;

 private:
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
  std::vector<float> headphones_;  // the headphone period
};

// The picture work of a tick that sits between its sound stages.
struct TickSteps {
  // For each listed input, under the `inputs` lock, before its sound is added.
  std::function<void(Input&)> each_input;
  // Once the buses are mastered and before the headphones hear them: the outputs take them here.
  std::function<void()> outputs;
};

// The sound stages of one tick in their order: `begin`; the inputs pass (`each_input`, the
// input's sound, its configuration into `work.configs`; then `end_inputs`); `add_stinger`; `master`; `outputs`;
// `feed_headphones`; `forget_removed`. Steps left empty are skipped.
void run_sound_stages(SoundMixer& sound, TickWork& work, Shared& shared, const TickSteps& steps = {});

}  // namespace zelvan::studio
