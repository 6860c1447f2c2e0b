// Each picture effect on one 1920 × 1080 picture, on pictures from the frame pool as the mixer
// renders them, with one worker thread (one core) and two (a two-core machine).
//
// Beside them GStreamer's elements for the same work run on the same picture, one thread, in
// the benchmark's own thread (GStreamer's test harness calls the element directly, so only the
// element's work is timed): `videobalance ! gamma` for colour, `alpha method=green` for the
// chroma key, `gaussianblur` for the blur and `videocrop ! videoscale` for the zoom. Each
// one-thread effect's label gives its time as a multiple of its peer's and of Memcpy's.
//
// Memcpy copies the picture between two buffers already touched, and reports the minimum of
// its repetitions: the memory traffic of one picture, the unit the other times are read in.
//
// The rows named "_avx2" forgo AVX-512, as on a processor without it.
#include <benchmark/benchmark.h>
#include <gst/check/gstharness.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "engine/frame_pool.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {
namespace {

constexpr std::uint32_t width = 1920, height = 1080;
constexpr std::uint32_t blur_strength = 10;

const picture::Frame& picture() {
  static const picture::Frame frame = [] {
    picture::Frame f = picture::Frame::blank(width, height).value();
    std::mt19937 random(1);
    for (auto& byte : f.data) byte = std::uint8_t(random());
    return f;
  }();
  return frame;
}

// ---- the effects ----

using Effect = std::function<void(picture::Frame&, FramePool&)>;

// Runs `effect` on a pooled copy of the picture each iteration; the copy is not timed.
// Argument: worker threads.
void run(benchmark::State& state, const Effect& effect, bool avx2) {
  ThreadLimit threads(static_cast<std::size_t>(state.range(0)));
  limit_kernels_to(avx2 ? Isa::avx2 : Isa::avx512);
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
  limit_kernels_to(Isa::avx512);
}

void Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> target(picture().data.size(), 1);
  for (auto _ : state) {
    std::memcpy(target.data(), picture().data.data(), target.size());
    benchmark::DoNotOptimize(target.data());
  }
}

// A 33-point LUT that swaps the channels.
const LutLattice& lattice33() {
  static const LutLattice lattice = [] {
    Lut lut;
    lut.size = 33;
    for (std::size_t b = 0; b < 33; ++b)
      for (std::size_t g = 0; g < 33; ++g)
        for (std::size_t r = 0; r < 33; ++r) lut.table.push_back({float(g) / 32, float(b) / 32, float(r) / 32});
    return LutLattice(lut);
  }();
  return lattice;
}

const ColorCorrection graded{.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 1.8f};
// At saturation 1 each channel is corrected on its own.
const ColorCorrection per_channel{.enabled = true, .contrast = 1.1f, .gamma = 1.8f};

std::uint32_t blur_box_radius() { return *blur_radius(float(blur_strength), width, height); }

struct EffectRow {
  const char* name;
  const char* peer;  // the peer's row, none for nothing alike in GStreamer
  Effect effect;
};

const EffectRow effect_rows[] = {
    {"Zoom", "videocrop ! videoscale",
     [](picture::Frame& f, FramePool&) { view(picture(), View{2.0f, 0.5f, 0.5f, {}}, f); }},
    {"Color", "videobalance ! gamma", [](picture::Frame& f, FramePool&) { color(f, graded, nullptr); }},
    {"Lut33", nullptr, [](picture::Frame& f, FramePool&) { color(f, ColorCorrection{}, &lattice33()); }},
    {"ColorThenLut33", nullptr, [](picture::Frame& f, FramePool&) { color(f, per_channel, &lattice33()); }},
    {"Blur10", "gaussianblur",
     [](picture::Frame& f, FramePool& pool) {
       auto scratch = pool.take(width, height);
       blur(f, blur_box_radius(), *scratch);
       pool.give_back(std::move(scratch));
     }},
    {"Chroma", "alpha method=green", [](picture::Frame& f, FramePool&) { chroma(f, ChromaKey{.enabled = true}); }},
};

// ---- the GStreamer peers ----

struct PeerRow {
  std::string name;
  std::string launch;  // the elements with the settings of the effect they stand beside
  const char* format;  // of the picture's bytes
};

std::vector<PeerRow> peer_rows() {
  // Three box passes of radius r spread like a Gaussian of variance r(r + 1).
  const double r = blur_box_radius();
  const std::string sigma = std::to_string(std::min(20.0, std::sqrt(r * (r + 1))));
  return {
      {"videocrop ! videoscale",
       "videocrop left=480 right=480 top=270 bottom=270 ! videoscale method=nearest-neighbour ! "
       "capsfilter caps=\"video/x-raw,width=1920,height=1080\"",
       "RGBA"},
      {"videobalance ! gamma", "videobalance contrast=1.1 saturation=1.3 ! gamma gamma=1.8", "RGBA"},
      // The element takes only AYUV: the same bytes are read as such.
      {"gaussianblur", "gaussianblur sigma=" + sigma, "AYUV"},
      {"alpha method=green", "alpha method=green", "RGBA"},
  };
}

// Pushes a fresh copy of the picture through the peer each iteration; the copy is not timed.
void run_peer(benchmark::State& state, const PeerRow& peer) {
  GstHarness* harness = gst_harness_new_parse(peer.launch.c_str());
  if (!harness) {
    state.SkipWithError("the GStreamer elements are missing");
    return;
  }
  const std::string caps = "video/x-raw,format=" + std::string(peer.format) + ",width=" + std::to_string(width) +
                           ",height=" + std::to_string(height) + ",framerate=30/1";
  gst_harness_set_src_caps_str(harness, caps.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    GstBuffer* in = gst_buffer_new_memdup(picture().data.data(), picture().data.size());
    state.ResumeTiming();
    if (gst_harness_push(harness, in) != GST_FLOW_OK) {
      state.SkipWithError("the peer refused the picture");
      break;
    }
    GstBuffer* out = gst_harness_pull(harness);
    state.PauseTiming();
    gst_buffer_unref(out);
    state.ResumeTiming();
  }
  gst_harness_teardown(harness);
}

// ---- the ratios ----

// The console report with each one-thread effect's time as a multiple of its peer's and of
// Memcpy's minimum; peers and Memcpy run first.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> labelled = runs;
    for (Run& run : labelled) {
      const std::string name = run.benchmark_name();
      const double ms = run.GetAdjustedRealTime();
      if (run.run_name.function_name == "Memcpy") {
        if (run.aggregate_name == "min") memcpy_ms_ = ms;
        continue;
      }
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      if (const auto peer = peer_of_.find(name); peer != peer_of_.end()) {
        std::string label;
        if (const auto peer_ms = peer_ms_.find(peer->second); peer_ms != peer_ms_.end())
          label = fmt(ms / peer_ms->second) + "× " + peer->second;
        if (memcpy_ms_ > 0) label += (label.empty() ? "" : ", ") + fmt(ms / memcpy_ms_) + "× Memcpy";
        run.report_label = label;
      } else {
        peer_ms_[name] = ms;
      }
    }
    ConsoleReporter::ReportRuns(labelled);
  }

  // The row of an effect whose label gets the ratios, and its peer's row (empty: none).
  void compare(const std::string& row, const char* peer) { peer_of_[row] = peer ? peer : ""; }

 private:
  static std::string fmt(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, ratio < 10 ? "%.2f" : "%.1f", ratio);
    return text;
  }

  std::map<std::string, std::string> peer_of_;
  std::map<std::string, double> peer_ms_;
  double memcpy_ms_ = 0;
};

}  // namespace
}  // namespace zelvan::studio

int main(int argc, char** argv) {
  using namespace zelvan::studio;
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;

  benchmark::RegisterBenchmark("Memcpy", Memcpy)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(10)
      ->ReportAggregatesOnly()
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  for (const PeerRow& peer : peer_rows())
    benchmark::RegisterBenchmark(peer.name.c_str(), [peer](benchmark::State& state) { run_peer(state, peer); })
        ->Unit(benchmark::kMillisecond);
  for (const bool avx2 : {false, true})
    for (const std::int64_t workers : {1, 2})
      for (const EffectRow& row : effect_rows) {
        const std::string name = std::string(row.name) + (avx2 ? "_avx2" : "");
        benchmark::RegisterBenchmark(name.c_str(), [&row, avx2](benchmark::State& state) { run(state, row.effect, avx2); })
            ->Arg(workers)
            ->ArgName("workers")
            ->Unit(benchmark::kMillisecond);
        reporter.compare(name + "/workers:" + std::to_string(workers), workers == 1 ? row.peer : nullptr);
      }

  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
