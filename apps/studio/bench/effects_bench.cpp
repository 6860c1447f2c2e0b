// Each picture effect on one 1920 × 1080 picture, two worker threads (a two-core machine).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

constexpr std::uint32_t width = 1920, height = 1080;

const media::Frame& picture() {
  static const media::Frame frame = [] {
    media::Frame f = media::Frame::blank(width, height).value();
    std::mt19937 random(1);
    for (auto& byte : f.data) byte = std::uint8_t(random());
    return f;
  }();
  return frame;
}

// Runs `effect` on a fresh copy each iteration; the copy is not timed.
template <typename Effect>
void run(benchmark::State& state, const Effect& effect) {
  ThreadLimit threads(2);
  for (auto _ : state) {
    state.PauseTiming();
    media::Frame frame = picture();
    state.ResumeTiming();
    effect(frame);
    benchmark::DoNotOptimize(frame.data.data());
  }
}

void Zoom(benchmark::State& state) {
  run(state, [](media::Frame& f) { benchmark::DoNotOptimize(view(f, View{2.0f, 0.5f, 0.5f, {}})); });
}

void Color(benchmark::State& state) {
  const ColorCorrection cc{.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 1.8f};
  run(state, [&](media::Frame& f) { color(f, cc, nullptr); });
}

void Lut33(benchmark::State& state) {
  Lut lut;
  lut.size = 33;
  for (std::size_t b = 0; b < 33; ++b)
    for (std::size_t g = 0; g < 33; ++g)
      for (std::size_t r = 0; r < 33; ++r) lut.table.push_back({float(g) / 32, float(b) / 32, float(r) / 32});
  run(state, [&](media::Frame& f) { color(f, ColorCorrection{}, &lut); });
}

void Blur10(benchmark::State& state) {
  run(state, [](media::Frame& f) { blur(f, *blur_radius(10.0f, width, height)); });
}

void Chroma(benchmark::State& state) {
  run(state, [](media::Frame& f) { chroma(f, ChromaKey{.enabled = true}); });
}

BENCHMARK(Zoom)->Unit(benchmark::kMillisecond);
BENCHMARK(Color)->Unit(benchmark::kMillisecond);
BENCHMARK(Lut33)->Unit(benchmark::kMillisecond);
BENCHMARK(Blur10)->Unit(benchmark::kMillisecond);
BENCHMARK(Chroma)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvan::studio
