// The real mixer at 1920 × 1080 for 10 s, paced as its thread paces it, on four scenes of 8
// synthetic inputs with multiview on and one output:
// - busy: a Fade transition running throughout and two overlays;
// - effects: the busy scene with an effect on every input (colour on four, a 33-point LUT on
//   two, blur 10 on one, a chroma key on one) and overlays on the other four, so that every
//   input is rendered in every tick; each input delivers a new picture on every tick, as a live
//   camera does, so nothing rendered in one tick serves the next;
// - stills: the effects scene with every input showing one fixed picture (a still image, a
//   title), where a tick may reuse what an earlier one rendered;
// - overlays: eight full-frame overlays of half-transparent pictures, every pixel blended eight
//   times (the work of an 8-layer compositor program).
// Each runs on 2 worker threads and on every core. Reports the median and 99th-percentile tick
// time, the ticks that fell more than three periods behind (late frames), and the process's CPU
// time and context switches per tick: what the tick costs the machine, workers included. Run
// it also under `taskset -c 0,1` to see two cores hold the rate.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "zelvan/studio/engine.hpp"
#include "engine/mixer.hpp"
#include "idle_input.hpp"
#include "engine/pacer.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t width = 1920, height = 1080;
constexpr std::size_t input_count = 8;
// Time for the overlays to fade in and the LUT file to load before measuring.
constexpr auto warm_up = 1s;
constexpr auto measured = 10s;

enum class Scene { Busy, Effects, Stills, Overlays };

const char* name_of(Scene scene) {
  switch (scene) {
    case Scene::Busy: return "busy";
    case Scene::Effects: return "effects";
    case Scene::Stills: return "stills";
    case Scene::Overlays: return "overlays";
  }
  return "";
}

// A running source that makes no sound and shows its pictures in turn, the next one each time
// it is asked (once a tick); with one picture, a still.
class SyntheticInput final : public IdleInput {
 public:
  explicit SyntheticInput(std::vector<picture::SharedFrame> frames) : frames_(std::move(frames)) {}
  picture::SharedFrame frame() const override { return frames_[next_++ % frames_.size()]; }
  picture::SharedFrame frame_at(std::chrono::steady_clock::time_point, std::chrono::nanoseconds) override {
    return frame();
  }

 private:
  std::vector<picture::SharedFrame> frames_;
  mutable std::atomic<std::size_t> next_ = 0;
};

// A live output that drops what it is given.
class NullOutput final : public MediaOutput {
 public:
  explicit NullOutput(media::OutputTarget target) : target_(std::move(target)) {}
  void push(const picture::SharedFrame&, std::span<const float>, std::chrono::steady_clock::time_point) override {}
  void stop() override {}
  media::OutputStatus status() const override { return media::OutputStatus::Live; }
  const media::OutputTarget& target() const override { return target_; }
  std::chrono::steady_clock::time_point started() const override { return {}; }

 private:
  media::OutputTarget target_;
};

// Each input a different diagonal gradient, so no two pictures are alike, all of one alpha.
// Live inputs alternate between two pictures, the second the first moved by a pixel.
class SyntheticMedia final : public Media {
 public:
  SyntheticMedia(std::uint8_t alpha, bool live) : alpha_(alpha), live_(live) {}

  std::shared_ptr<MediaInput> start_input(const media::SourceKind&, std::uint32_t w, std::uint32_t h) override {
    const auto seed = static_cast<std::uint8_t>(started_++ * 29);
    std::vector<picture::SharedFrame> frames;
    for (std::uint8_t shift = 0; shift < (live_ ? 2 : 1); ++shift) {
      picture::Frame frame = picture::Frame::blank(w, h).value();
      for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
          auto* p = frame.data.data() + (std::size_t(y) * w + x) * 4;
          p[0] = std::uint8_t(x + seed + shift), p[1] = std::uint8_t(y + seed), p[2] = std::uint8_t(x + y + shift),
          p[3] = alpha_;
        }
      frames.push_back(std::make_shared<const picture::Frame>(std::move(frame)));
    }
    return std::make_shared<SyntheticInput>(std::move(frames));
  }
  Result<std::unique_ptr<MediaOutput>> start_output(const media::OutputConfig&,
                                                    const media::OutputTarget& target) override {
    return std::unique_ptr<MediaOutput>(std::make_unique<NullOutput>(target));
  }
  Result<std::unique_ptr<MediaHeadphones>> start_headphones() override { return Error("no headphones"); }

 private:
  std::uint8_t alpha_;
  bool live_;
  int started_ = 0;
};

// A 33-point LUT that swaps the channels, written once to a temporary file.
std::filesystem::path lut_file() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / "mixer-bench-33.cube";
    std::ofstream out(file);
    out << "LUT_3D_SIZE 33\n";
    for (int b = 0; b < 33; ++b)
      for (int g = 0; g < 33; ++g)
        for (int r = 0; r < 33; ++r) out << g / 32.0 << ' ' << b / 32.0 << ' ' << r / 32.0 << '\n';
    return file;
  }();
  return path;
}

// Input i's effects in the effects scene.
Effects effects_of(std::size_t i) {
  Effects effects;
  if (i < 4) effects.color = {.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 1.8f};
  else if (i < 6) effects.lut = lut_file();
  else if (i == 6) effects.blur = 10.0f;
  else effects.chroma.enabled = true;
  return effects;
}

void set_up(Engine& engine, Scene scene) {
  std::vector<std::uint64_t> ids;
  for (std::size_t i = 0; i < input_count; ++i) {
    InputConfig config;
    config.name = "camera " + std::to_string(i);
    config.kind = media::SourceKind::Camera{"synthetic" + std::to_string(i), {}};
    config.overlay_position = i == 2 ? OverlayPosition::TopRight : OverlayPosition::Full;
    if (scene == Scene::Effects || scene == Scene::Stills) {
      // The keyed input covers the frame; the other overlays sit in the corners.
      constexpr OverlayPosition corners[] = {OverlayPosition::TopLeft, OverlayPosition::TopRight,
                                             OverlayPosition::BottomLeft, OverlayPosition::BottomRight};
      config.overlay_position = i == 7 ? OverlayPosition::Full : corners[i % 4];
      config.effects = effects_of(i);
    }
    ids.push_back(engine.add_input(config));
  }
  engine.transition(TransitionKind::Cut, 0ns);  // first input on program
  engine.set_preview(ids[1]);
  switch (scene) {
    case Scene::Busy:
      engine.transition(TransitionKind::Fade, 1h);
      engine.toggle_overlay(0, ids[2]);
      engine.toggle_overlay(1, ids[3]);
      break;
    case Scene::Effects:
    case Scene::Stills:
      engine.transition(TransitionKind::Fade, 1h);
      for (std::size_t i = 2; i < input_count; ++i) engine.toggle_overlay(i - 2, ids[i]);
      break;
    case Scene::Overlays:
      for (std::size_t i = 0; i < input_count; ++i) engine.toggle_overlay(i, ids[i]);
      break;
  }
  engine.set_multiview(true);
}

// CPU time of every thread of the process and its context switches so far.
struct ProcessUsage {
  std::chrono::duration<double, std::milli> cpu;
  long switches;

  static ProcessUsage now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec),
            usage.ru_nvcsw + usage.ru_nivcsw};
  }
};

// Ticks `mixer` paced at `fps` for `duration`; returns the tick times in ms and the late frames.
std::pair<std::vector<double>, std::uint64_t> run_paced(Mixer& mixer, std::uint32_t fps,
                                                        std::chrono::steady_clock::duration duration) {
  std::vector<double> tick_ms;
  std::uint64_t late = 0;
  const auto begin = std::chrono::steady_clock::now();
  Pacer pacer(Pacer::period_of(fps), begin);
  while (std::chrono::steady_clock::now() - begin < duration) {
    const auto start = std::chrono::steady_clock::now();
    mixer.tick();
    const auto end = std::chrono::steady_clock::now();
    tick_ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    const Pacer::Wait wait = pacer.next(end);
    late += wait.late;
    std::this_thread::sleep_for(wait.sleep);
  }
  return {std::move(tick_ms), late};
}

// Arguments: frames per second, worker threads (0: every core).
void studio(benchmark::State& state, Scene scene) {
  const auto fps = static_cast<std::uint32_t>(state.range(0));
  const auto threads = static_cast<std::size_t>(state.range(1));
  std::optional<ThreadLimit> limit;
  if (threads > 0) limit.emplace(threads);

  const std::uint8_t alpha = scene == Scene::Overlays ? 128 : 255;
  const bool live = scene == Scene::Effects;
  Engine engine({width, height, fps},
                EngineServices{std::make_shared<SyntheticMedia>(alpha, live), nullptr, false});
  set_up(engine, scene);
  if (!engine.start_output_with({}, media::OutputTarget::Hls{"/tmp/mixer-bench"}, OutputSource::Program{})) {
    state.SkipWithError("no output");
    return;
  }

  Mixer mixer(shared_of(engine));
  std::vector<double> tick_ms;
  std::uint64_t late = 0;
  ProcessUsage used{};
  for (auto _ : state) {
    run_paced(mixer, fps, warm_up);
    const ProcessUsage before = ProcessUsage::now();
    std::tie(tick_ms, late) = run_paced(mixer, fps, measured);
    const ProcessUsage after = ProcessUsage::now();
    used = {after.cpu - before.cpu, after.switches - before.switches};
  }
  std::ranges::sort(tick_ms);
  const auto at = [&](double q) { return tick_ms[std::min(tick_ms.size() - 1, std::size_t(q * double(tick_ms.size())))]; };
  const auto ticks = double(tick_ms.size());
  state.counters["p50_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["late_frames"] = double(late);
  state.counters["ticks"] = ticks;
  state.counters["cpu_ms_per_tick"] = used.cpu.count() / ticks;
  state.counters["switches_per_tick"] = double(used.switches) / ticks;
  std::printf("%s %u fps, %s: %zu ticks, tick p50 %.2f ms, p99 %.2f ms, late frames %llu, CPU %.2f ms/tick, "
              "%.0f switches/tick\n",
              name_of(scene), fps, threads > 0 ? (std::to_string(threads) + " threads").c_str() : "all cores",
              tick_ms.size(), at(0.5), at(0.99), static_cast<unsigned long long>(late), used.cpu.count() / ticks,
              double(used.switches) / ticks);
}

#define RUNS(fps) ->Args({fps, 2})->Args({fps, 0})
#define TIMING ->ArgNames({"fps", "threads"})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()
BENCHMARK_CAPTURE(studio, busy, Scene::Busy) RUNS(30) RUNS(60) TIMING;
BENCHMARK_CAPTURE(studio, effects, Scene::Effects) RUNS(30) TIMING;
BENCHMARK_CAPTURE(studio, stills, Scene::Stills) RUNS(30) TIMING;
BENCHMARK_CAPTURE(studio, overlays, Scene::Overlays) RUNS(30) TIMING;

}  // namespace
}  // namespace zelvan::studio
