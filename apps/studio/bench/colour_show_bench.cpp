// A show of 1,000 colour inputs, each of a colour of its own, at 1280 × 720 on the GStreamer
// media: opening it (the engine made and every input added, the interface thread's part of
// opening a show) and the mixer's ticks over it, with multiview on and the thumbnails made.
// The counters give the memory the allocator holds for the show, in MB, after opening and
// after the ticks; the time is that of opening, or of one tick.
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <memory>

#include "engine/gst_media.hpp"
#include "engine/mixer.hpp"
#include "engine/shared.hpp"
#include "zelvan/studio/engine.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::studio {
namespace {

constexpr int input_count = 1000;

double megabytes_since(std::size_t before) {
  return double(zelvan::testing::heap_bytes_in_use() - before) / 1e6;
}

std::unique_ptr<Engine> open_show() {
  auto engine =
      std::make_unique<Engine>(VideoSettings{1280, 720, 30}, EngineServices{gstreamer_media(), {}, false});
  for (int i = 0; i < input_count; ++i) {
    InputConfig config;
    config.name = "Colour " + std::to_string(i + 1);
    config.kind = media::SourceKind::Color{{std::uint8_t(i), std::uint8_t(i >> 8), 90, 255}};
    engine->add_input(std::move(config));
  }
  return engine;
}

void BM_OpenColourShow(benchmark::State& state) {
  gst_init(nullptr, nullptr);
  double held = 0;
  for (auto _ : state) {
    const std::size_t before = zelvan::testing::heap_bytes_in_use();
    auto engine = open_show();
    state.PauseTiming();
    held = megabytes_since(before);
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["held_MB"] = held;
}
BENCHMARK(BM_OpenColourShow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MixColourShow(benchmark::State& state) {
  gst_init(nullptr, nullptr);
  const std::size_t before = zelvan::testing::heap_bytes_in_use();
  auto engine = open_show();
  engine->set_multiview(true);
  const double opened = megabytes_since(before);
  Mixer mixer(shared_of(*engine));
  for (auto _ : state) mixer.tick();
  state.counters["opened_MB"] = opened;
  state.counters["ticking_MB"] = megabytes_since(before);
}
BENCHMARK(BM_MixColourShow)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace
}  // namespace zelvan::studio
