// The sound half of one mixer tick at 30 fps: 32 inputs with every effect on (gain, equaliser,
// gate, compressor, 20 ms delay), each routed to all 8 buses, then mastering, clipping and
// meters. Each input's queue is refilled with one period inside its drain, so the figure also
// holds the producer's push; the target is 1 ms. Beside it: the effects of one input one stage
// at a time, and the copy of one 1080p RGBA picture, against which figures taken on a busy
// machine can be read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/audio/buses.hpp"
#include "idle_input.hpp"
#include "zelvan/media/audio_queue.hpp"

namespace zelvan::studio {
namespace {

constexpr std::uint32_t fps = 30;
constexpr std::size_t inputs = 32;

// A source whose queue always holds the next period of a 440 Hz tone.
class ToneInput final : public IdleInput {
 public:
  explicit ToneInput(std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) tone_.insert(tone_.end(), 2, 0.3f * std::sin(float(i) * 0.0576f));
    queue_.push(tone_);
  }
  bool playing() const override { return true; }
  void mix_audio_until(std::chrono::steady_clock::time_point, std::span<float> out, float gain) override {
    std::lock_guard lock(mutex_);
    queue_.mix_into(out, gain);
    queue_.push(tone_);
  }
  bool has_audio() const override { return true; }

 private:
  std::vector<float> tone_;
  std::mutex mutex_;
  media::AudioQueue queue_;  // guarded by mutex_
};

InputConfig every_effect(std::size_t index) {
  InputConfig config;
  config.name = "input " + std::to_string(index);
  config.audio_follows_video = false;
  config.volume = 0.8f;
  config.buses = 0xff;
  auto& fx = config.audio_fx;
  fx.gain_db = 3.0f;
  fx.eq = true;
  fx.low_db = 4.0f;
  fx.mid_db = -3.0f;
  fx.high_db = 2.0f;
  fx.gate = true;
  fx.compressor = true;
  fx.delay_ms = 20.0f;
  return config;
}

void BM_AudioTick(benchmark::State& bench) {
  Shared shared(VideoSettings{1920, 1080, fps}, [] { return std::chrono::steady_clock::now(); });
  SoundMixer sound(fps);
  {
    auto list = shared.inputs.lock();
    for (std::size_t i = 0; i < inputs; ++i)
      list->push_back(Input{std::make_shared<const InputConfig>(every_effect(i)),
                            std::make_shared<ToneInput>(sound.samples_per_tick()), i + 1});
  }
  for (auto _ : bench) {
    TickWork work;
    work.snapshot = *shared.state.lock();
    sound.begin(work, shared);
    sound.add_inputs(work, *shared.inputs.lock(), shared.now());
    sound.mix_buses(work, shared);
    benchmark::DoNotOptimize(work.buses[0].data());
  }
}
BENCHMARK(BM_AudioTick)->Unit(benchmark::kMicrosecond);

// One input's effects over one period of the tone; the argument names the stage.
enum class Stage { Equaliser, Gate, Compressor, Delay, All };

void BM_InputEffects(benchmark::State& bench) {
  const auto stage = Stage(bench.range(0));
  AudioFx fx = every_effect(0).audio_fx;
  fx.gain_db = stage == Stage::All ? fx.gain_db : 0.0f;
  fx.eq = stage == Stage::Equaliser || stage == Stage::All;
  fx.gate = stage == Stage::Gate || stage == Stage::All;
  fx.compressor = stage == Stage::Compressor || stage == Stage::All;
  fx.delay_ms = stage == Stage::Delay || stage == Stage::All ? fx.delay_ms : 0.0f;
  const std::size_t frames = audio_rate / fps;
  std::vector<float> tone;
  for (std::size_t i = 0; i < frames; ++i) tone.insert(tone.end(), 2, 0.3f * std::sin(float(i) * 0.0576f));
  std::vector<float> sound(tone.size());
  Processor processor;
  for (auto _ : bench) {
    std::ranges::copy(tone, sound.begin());
    apply_effects(processor, fx, sound);
    benchmark::DoNotOptimize(sound.data());
  }
}
BENCHMARK(BM_InputEffects)
    ->ArgName("stage")
    ->DenseRange(int(Stage::Equaliser), int(Stage::All))
    ->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& bench) {
  const std::vector<std::uint8_t> from(std::size_t{1920} * 1080 * 4, 1);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : bench) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvan::studio
