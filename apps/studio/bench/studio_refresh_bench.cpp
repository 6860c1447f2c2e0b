// The studio's refresh on each 33 ms tick, with 16 synthetic inputs: between mixer publications
// (the common case, which must stay far below a frame period), right after a publication (the
// monitor pictures and thumbnails taken over), and with a program output window at 1080p (its
// tiles copied); the scopes of one monitor frame and the remote state document, which the
// refresh makes every third and every 15th tick. Memcpy of one 1080p picture is the reference
// row.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/alerts/state_document.hpp"
#include "app/ops/refresh.hpp"
#include "app/scopes/scopes.hpp"
#include "app/studio.hpp"
#include "engine/mixer.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio {
namespace {

constexpr int input_count = 16;

struct Bench {
  explicit Bench(VideoSettings video) {
    EngineServices engine{media, clock.clock(), false};
    auto [state, task] = create(StudioServices{engine, clock.clock(), std::nullopt, {}});
    studio = std::make_unique<Studio>(std::move(state));
    studio->engine = std::make_unique<Engine>(video, engine);
    for (int i = 0; i < input_count; ++i) {
      InputConfig config;
      config.name = "Input " + std::to_string(i + 1);
      config.kind = media::SourceKind::Color{{std::uint8_t(i * 15), 80, 160, 255}};
      studio->engine->add_input(std::move(config));
    }
    mixer = std::make_unique<Mixer>(shared_of(*studio->engine));
    mix();
    refresh(*studio);
  }
  void mix() {
    clock.advance(std::chrono::nanoseconds(33'333'333));
    mixer->tick();
  }
  void open_program_window() { studio->windows[ui::WindowId{1'000'000}] = OutWin{}; }

  testing::ManualClock clock;
  std::shared_ptr<testing::FakeMedia> media = std::make_shared<testing::FakeMedia>(clock.clock());
  std::unique_ptr<Studio> studio;
  std::unique_ptr<Mixer> mixer;
};

void BM_RefreshIdle(benchmark::State& state) {
  Bench b({1280, 720, 30});
  for (auto _ : state) refresh(*b.studio);
}
BENCHMARK(BM_RefreshIdle)->Unit(benchmark::kMicrosecond);

void BM_RefreshNewPictures(benchmark::State& state) {
  Bench b({1280, 720, 30});
  for (auto _ : state) {
    state.PauseTiming();
    b.mix();
    state.ResumeTiming();
    refresh(*b.studio);
  }
}
BENCHMARK(BM_RefreshNewPictures)->Unit(benchmark::kMicrosecond);

void BM_RefreshNewPicturesProgramWindow1080p(benchmark::State& state) {
  Bench b({1920, 1080, 30});
  b.open_program_window();
  for (auto _ : state) {
    state.PauseTiming();
    b.mix();
    state.ResumeTiming();
    refresh(*b.studio);
  }
}
BENCHMARK(BM_RefreshNewPicturesProgramWindow1080p)->Unit(benchmark::kMicrosecond);

// The scopes of one 640 × 360 program monitor frame of varied colours (target under 1 ms).
void BM_Scopes640x360(benchmark::State& state) {
  picture::Frame frame = *picture::Frame::blank(640, 360);
  for (std::size_t i = 0; i < frame.data.size(); ++i) frame.data[i] = static_cast<std::uint8_t>(i * 7 + i / 2560);
  for (auto _ : state) benchmark::DoNotOptimize(scopes::compute(frame));
}
BENCHMARK(BM_Scopes640x360)->Unit(benchmark::kMicrosecond);

// The remote state document of the studio's sixteen inputs and its two first ones.
void BM_StateDocument16Inputs(benchmark::State& state) {
  Bench b({1280, 720, 30});
  for (auto _ : state) benchmark::DoNotOptimize(alerts::state_document(*b.studio));
}
BENCHMARK(BM_StateDocument16Inputs)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1080p(benchmark::State& state) {
  std::vector<std::uint8_t> from(1920 * 1080 * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvan::studio
