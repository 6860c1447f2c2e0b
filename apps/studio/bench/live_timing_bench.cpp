// What a viewer sees of a live show, measured from outside with real GStreamer sources and
// outputs. Two live SRT senders in this process carry their capture instant as a time code in
// every picture, and flash white with a 1 kHz beep at the same instant once a second
// (live_timing/sender.hpp). The studio's engine takes both as Stream inputs, has the first on
// program, and streams over SRT and records MP4 with its default settings; a reader decodes the
// stream as it comes and the recording afterwards. Then, in the same run on fresh senders,
// GStreamer's compositor pipeline does the same job with the studio's own encoder, muxer and SRT
// output descriptions (the peer, live_timing/peer.hpp). The two take turns rather than run
// together: each alone keeps several cores busy (senders, decoders, four encoders, readers), and
// together they starved each other on 8 cores, which measured the machine, not the pipelines.
//
// Per pipeline: the source-to-program and source-to-stream latency (median, p95); the sound's
// offset against its picture (beep onset − flash picture, by timestamp) in the stream and the
// recording in the steady part, from 2 s after a 0.3 s stall of the program source (the sender
// holds its pictures and sound and then sends them at once) and, for the studio, from 2 s after
// a 0.3 s stall of its mixer thread (the bench holds the engine's state lock); the stream's
// repeated and dropped pictures, leaving out the pictures captured around either stall; and the
// recording's duration against the wall time between its start and stop. A third reader takes
// the first sender directly: its sound's offset is what the measurement itself adds (the AAC
// encoder's priming delay, which neither MPEG-TS nor the decoder removes), in every column.
//
// One iteration is one run of each: about 40 s (steady from 2 s to 12 s, the source stall at 12 s, the
// mixer stall at 25 s), or 14 s when ZELVAN_LIVE_TIMING=quick. The argument busy_cores starts
// that many spinning processes for the run; both rows of a run come from one measurement, the
// studio's row running it. Counters are milliseconds; a table of the figures goes to stderr.
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <string_view>
#include <thread>

#include "live_timing/run.hpp"

namespace zelvan::studio::live_timing {
namespace {

using namespace std::chrono_literals;

constexpr Schedule full{2s, 12s, 25s, 40s};
constexpr Schedule quick{2s, 5s, 8s, 14s};

const Schedule& schedule() {
  const char* mode = std::getenv("ZELVAN_LIVE_TIMING");
  return mode && std::string_view(mode) == "quick" ? quick : full;
}

// ---- the report ----

std::string text(const Spread& s) {
  return s.count ? fmt::format("{:.0f} / {:.0f} ms ({} pictures)", s.median, s.p95, s.count) : "none";
}
std::string text(const Range& r) {
  return r.count ? fmt::format("{:+.0f} .. {:+.0f} ms ({} beeps)", r.min, r.max, r.count) : "none";
}

void print(const Run& run, unsigned busy_cores) {
  const auto row = [&](const std::string& name, const auto& figure) {
    std::fprintf(stderr, "  %-48s %-38s %-38s %s\n", name.c_str(), figure(run.studio).c_str(), figure(run.peer).c_str(),
                 figure(run.source).c_str());
  };
  std::fprintf(stderr, "\nlive timing, %u busy cores, %.1f s, load average %.2f\n", busy_cores, run.seconds, run.load);
  std::fprintf(stderr, "  %-48s %-38s %-38s %s\n", "", "studio", "gstreamer", "sender read directly");
  row("source to program (median / p95)", [](const Figures& f) { return text(f.program); });
  row("source to stream (median / p95)", [](const Figures& f) { return text(f.stream); });
  for (int p = 0; p < part_count; ++p) {
    const auto part = Part(p);
    row(fmt::format("sound - picture, stream, {}", name_of(part)),
        [&](const Figures& f) { return text(f.stream_sync[part]); });
    row(fmt::format("sound - picture, recording, {}", name_of(part)),
        [&](const Figures& f) { return text(f.record_sync[part]); });
  }
  row("stream pictures (stall windows left out)", [](const Figures& f) {
    return fmt::format("{} repeated, {} dropped of {} ({} unread)", f.repeated, f.dropped, f.steps, f.unreadable);
  });
  row("recording - event", [](const Figures& f) {
    return f.record_minus_event_ms ? fmt::format("{:+.0f} ms", *f.record_minus_event_ms) : std::string("none");
  });
  std::fprintf(stderr, "  %-48s %llu\n", "studio ticks late, outputs' start to first stall",
               static_cast<unsigned long long>(run.late_ticks_at_start));
  // An output's sound went through two AAC encoders, the sender's and the output's.
  if (const Range& r = run.source.stream_sync[Steady]; r.count)
    std::fprintf(stderr, "  %-48s %+.0f ms (twice the sender's own)\n", "sound - picture in step, in an output",
                 2 * r.min);
}

void report(benchmark::State& state, const Figures& f, const Run& run, bool studio) {
  auto& c = state.counters;
  const auto spread = [&](const char* name, const Spread& s) {
    if (!s.count) return;
    c[fmt::format("{}_ms", name)] = s.median;
    c[fmt::format("{}_p95_ms", name)] = s.p95;
  };
  spread("program", f.program);
  spread("stream", f.stream);
  constexpr const char* part_names[] = {"steady", "src_stall", "mix_stall"};
  for (int p = 0; p < part_count; ++p) {
    for (const auto& [where, ranges] : {std::pair{"stream", &f.stream_sync}, std::pair{"rec", &f.record_sync}}) {
      const Range& r = (*ranges)[p];
      if (!r.count) continue;
      c[fmt::format("sync_{}_{}_min_ms", where, part_names[p])] = r.min;
      c[fmt::format("sync_{}_{}_max_ms", where, part_names[p])] = r.max;
    }
  }
  c["repeated"] = double(f.repeated);
  c["dropped"] = double(f.dropped);
  c["frames"] = double(f.steps);
  if (f.record_minus_event_ms) c["rec_minus_event_ms"] = *f.record_minus_event_ms;
  c["load1"] = run.load;
  if (studio) c["late_ticks_at_start"] = double(run.late_ticks_at_start);
  // The measurement's own base: the sender read directly, one encoding and decoding.
  if (const Range& r = run.source.stream_sync[Steady]; r.count) {
    c["sync_source_min_ms"] = r.min;
    c["sync_source_max_ms"] = r.max;
  }
}

// Each busy-core count is measured once, by whichever of its rows comes first.
const Run& run_for(unsigned busy_cores) {
  static std::map<unsigned, Run> runs;
  if (const auto found = runs.find(busy_cores); found != runs.end()) return found->second;
  const Run& run = runs.emplace(busy_cores, measure(busy_cores, schedule())).first->second;
  if (run.error.empty()) print(run, busy_cores);
  return run;
}

void LiveTiming(benchmark::State& state, bool studio) {
  const auto busy_cores = unsigned(state.range(0));
  const Run& run = run_for(busy_cores);
  for (auto _ : state) state.SetIterationTime(run.seconds);
  if (!run.error.empty()) {
    state.SkipWithError(run.error.c_str());
    return;
  }
  report(state, studio ? run.studio : run.peer, run, studio);
}

}  // namespace
}  // namespace zelvan::studio::live_timing

int main(int argc, char** argv) {
  using namespace zelvan::studio::live_timing;
  gst_init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  const auto cores = std::int64_t(std::max(1u, std::thread::hardware_concurrency()));
  for (const bool studio : {true, false})
    benchmark::RegisterBenchmark(studio ? "LiveTiming/studio" : "LiveTiming/gstreamer",
                                 [studio](benchmark::State& state) { LiveTiming(state, studio); })
        ->ArgName("busy_cores")
        ->Arg(0)
        ->Arg(cores)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
