// Each picture effect on one 1920 × 1080 picture, two worker threads (a two-core machine), on
// pictures from the frame pool as the mixer renders them. The Memcpy row is a copy of one such
// picture: read the others as multiples of it on a busy machine.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "engine/frame_pool.hpp"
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

// Runs `effect` on a pooled copy of the picture each iteration; the copy is not timed.
template <typename Effect>
void run(benchmark::State& state, const Effect& effect) {
  ThreadLimit threads(2);
  const auto pool = FramePool::make();
  for (auto _ : state) {
    state.PauseTiming();
    auto frame = pool->take(width, height);
    std::memcpy(frame->data.data(), picture().data.data(), frame->data.size());
    state.ResumeTiming();
    effect(*frame, *pool);
    benchmark::DoNotOptimize(frame->data.data());
    state.PauseTiming();
    pool->give_back(std::move(frame));
    state.ResumeTiming();
  }
}

void Memcpy(benchmark::State& state) {
  run(state,
      [](media::Frame& f, FramePool&) { std::memcpy(f.data.data(), picture().data.data(), f.data.size()); });
}

void Zoom(benchmark::State& state) {
  run(state, [](media::Frame& f, FramePool&) { view(picture(), View{2.0f, 0.5f, 0.5f, {}}, f); });
}

void Color(benchmark::State& state) {
  const ColorCorrection cc{.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 1.8f};
  run(state, [&](media::Frame& f, FramePool&) { color(f, cc, nullptr); });
}

// A 33-point LUT that swaps the channels.
LutLattice lattice33() {
  Lut lut;
  lut.size = 33;
  for (std::size_t b = 0; b < 33; ++b)
    for (std::size_t g = 0; g < 33; ++g)
      for (std::size_t r = 0; r < 33; ++r) lut.table.push_back({float(g) / 32, float(b) / 32, float(r) / 32});
  return LutLattice(lut);
}

void Lut33(benchmark::State& state) {
  const LutLattice lattice = lattice33();
  run(state, [&](media::Frame& f, FramePool&) { color(f, ColorCorrection{}, &lattice); });
}

// A correction at saturation 1 (each channel on its own) before the LUT.
void ColorThenLut33(benchmark::State& state) {
  const LutLattice lattice = lattice33();
  const ColorCorrection cc{.enabled = true, .contrast = 1.1f, .gamma = 1.8f};
  run(state, [&](media::Frame& f, FramePool&) { color(f, cc, &lattice); });
}

void Blur10(benchmark::State& state) {
  run(state, [](media::Frame& f, FramePool& pool) {
    auto scratch = pool.take(width, height);
    blur(f, *blur_radius(10.0f, width, height), *scratch);
    pool.give_back(std::move(scratch));
  });
}

void Chroma(benchmark::State& state) {
  run(state, [](media::Frame& f, FramePool&) { chroma(f, ChromaKey{.enabled = true}); });
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Zoom)->Unit(benchmark::kMillisecond);
BENCHMARK(Color)->Unit(benchmark::kMillisecond);
BENCHMARK(Lut33)->Unit(benchmark::kMillisecond);
BENCHMARK(ColorThenLut33)->Unit(benchmark::kMillisecond);
BENCHMARK(Blur10)->Unit(benchmark::kMillisecond);
BENCHMARK(Chroma)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvan::studio
