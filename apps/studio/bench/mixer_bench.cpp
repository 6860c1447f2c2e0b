// The real mixer at 1920 × 1080 for 10 s, paced as its thread paces it: 8 synthetic inputs,
// a Fade transition running throughout, two overlays, multiview on and one output. Reports
// the median and 99th-percentile tick time and the ticks that fell more than three periods
// behind (late frames). Run it also under `taskset -c 0,1` to see two cores hold the rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "zelvan/studio/engine.hpp"
#include "engine/mixer.hpp"
#include "idle_input.hpp"
#include "engine/pacer.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

// A running source that shows one fixed picture and makes no sound.
class SyntheticInput final : public IdleInput {
 public:
  explicit SyntheticInput(media::SharedFrame frame) : frame_(std::move(frame)) {}
  media::SharedFrame frame() const override { return frame_; }

 private:
  media::SharedFrame frame_;
};

// A live output that drops what it is given.
class NullOutput final : public MediaOutput {
 public:
  explicit NullOutput(media::OutputTarget target) : target_(std::move(target)) {}
  void push(const media::SharedFrame&, std::span<const float>) override {}
  void stop() override {}
  media::OutputStatus status() const override { return media::OutputStatus::Live; }
  const media::OutputTarget& target() const override { return target_; }
  std::chrono::steady_clock::time_point started() const override { return {}; }

 private:
  media::OutputTarget target_;
};

// Each input a different diagonal gradient, so no two pictures are alike.
class SyntheticMedia final : public Media {
 public:
  std::shared_ptr<MediaInput> start_input(const media::SourceKind&, std::uint32_t width,
                                          std::uint32_t height) override {
    media::Frame frame = media::Frame::blank(width, height).value();
    const auto seed = static_cast<std::uint8_t>(started_++ * 29);
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x) {
        auto* p = frame.data.data() + (std::size_t(y) * width + x) * 4;
        p[0] = std::uint8_t(x + seed), p[1] = std::uint8_t(y + seed), p[2] = std::uint8_t(x + y), p[3] = 255;
      }
    return std::make_shared<SyntheticInput>(std::make_shared<const media::Frame>(std::move(frame)));
  }
  Result<std::unique_ptr<MediaOutput>> start_output(const media::OutputConfig&,
                                                           const media::OutputTarget& target) override {
    return std::unique_ptr<MediaOutput>(std::make_unique<NullOutput>(target));
  }
  Result<std::unique_ptr<MediaHeadphones>> start_headphones() override { return Error("no headphones"); }

 private:
  int started_ = 0;
};

void busy_studio(benchmark::State& state) {
  const auto fps = static_cast<std::uint32_t>(state.range(0));
  Engine engine({1920, 1080, fps}, EngineServices{std::make_shared<SyntheticMedia>(), nullptr, false});
  std::vector<std::uint64_t> ids;
  for (int i = 0; i < 8; ++i) {
    InputConfig config;
    config.name = "camera " + std::to_string(i);
    config.kind = media::SourceKind::Camera{"synthetic" + std::to_string(i), {}};
    config.overlay_position = i == 2 ? OverlayPosition::TopRight : OverlayPosition::Full;
    ids.push_back(engine.add_input(config));
  }
  engine.transition(TransitionKind::Cut, 0ns);  // first input on program
  engine.set_preview(ids[1]);
  engine.transition(TransitionKind::Fade, 1h);
  engine.toggle_overlay(0, ids[2]);
  engine.toggle_overlay(1, ids[3]);
  engine.set_multiview(true);
  if (!engine.start_output_with({}, media::OutputTarget::Hls{"/tmp/mixer-bench"}, OutputSource::Program{})) {
    state.SkipWithError("no output");
    return;
  }

  Mixer mixer(shared_of(engine));
  std::vector<double> tick_ms;
  std::uint64_t late = 0;
  for (auto _ : state) {
    const auto period = Pacer::period_of(fps);
    const auto begin = std::chrono::steady_clock::now();
    Pacer pacer(period, begin);
    while (std::chrono::steady_clock::now() - begin < 10s) {
      const auto start = std::chrono::steady_clock::now();
      mixer.tick();
      const auto end = std::chrono::steady_clock::now();
      tick_ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      const Pacer::Wait wait = pacer.next(end);
      late += wait.late;
      std::this_thread::sleep_for(wait.sleep);
    }
  }
  std::ranges::sort(tick_ms);
  const auto at = [&](double q) { return tick_ms[std::min(tick_ms.size() - 1, std::size_t(q * double(tick_ms.size())))]; };
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["late_frames"] = double(late);
  state.counters["ticks"] = double(tick_ms.size());
  std::printf("%u fps: %zu ticks, tick p50 %.2f ms, p99 %.2f ms, late frames %llu\n", fps, tick_ms.size(), at(0.5),
              at(0.99), static_cast<unsigned long long>(late));
}
BENCHMARK(busy_studio)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace zelvan::studio
