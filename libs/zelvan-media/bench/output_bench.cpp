// Costs of the output side: the CPU time of one 1080p30 recording with x264 (colour conversion,
// encoding, muxing) per second of program, and what Output::push costs the mixer per tick, next
// to what copying the picture would cost.
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "zelvan/media/output.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;
constexpr std::uint32_t fps = 30;
constexpr std::size_t tick_samples = 48000 / fps;

void init_gstreamer() {
  static const bool done = (gst_init(nullptr, nullptr), true);
  (void)done;
}

double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

OutputConfig program_1080p30() {
  OutputConfig c;
  c.width = width;
  c.height = height;
  c.fps = fps;
  c.bitrate_kbps = 6000;
  c.encoder = Encoder::Cpu;
  return c;
}

// Pictures with a bar that moves and a changing tint, so the encoder has real work to do.
std::vector<picture::SharedFrame> moving_pictures(std::size_t count) {
  std::vector<picture::SharedFrame> out;
  for (std::size_t i = 0; i < count; ++i) {
    picture::Frame f = picture::Frame::solid(width, height, 0xFF000000u | static_cast<picture::PackedColor>(0x203040 + i * 0x0A0604)).value();
    const std::size_t bar = (i * width / count) * 4;
    for (std::uint32_t y = 0; y < height; ++y) {
      std::uint8_t* row = f.data.data() + std::size_t{y} * width * 4;
      std::memset(row + bar, static_cast<int>((y * 7 + i * 29) & 0xFF), std::min<std::size_t>(160 * 4, width * 4 - bar));
    }
    out.push_back(std::make_shared<const picture::Frame>(std::move(f)));
  }
  return out;
}

std::filesystem::path scratch_file(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("zelvan-output-bench-") +
                                                   std::to_string(::getpid()) + "-" + name);
}

void stop_and_wait(Output& output) {
  output.stop();
  for (int i = 0; i < 100 && output.status().kind == OutputStatus::Stopping; ++i) std::this_thread::sleep_for(100ms);
}

// Cores busy per second of recorded program: the process's CPU time over 4 s of 1080p30 pushed
// in real time, divided by those 4 s.
void BM_Record1080p30CpuPerSecond(benchmark::State& state) {
  init_gstreamer();
  const auto pictures = moving_pictures(30);
  const std::vector<float> sound(tick_samples * 2, 0.1f);
  const auto file = scratch_file("record.mp4");
  constexpr int seconds = 4;
  double cpu_per_second = 0;
  for (auto _ : state) {
    auto output = Output::start_with(OutputTarget::Record{file, Container::Mp4}, program_1080p30());
    if (!output) {
      state.SkipWithError(output.error().to_string().c_str());
      return;
    }
    const double cpu_before = process_cpu_seconds();
    auto due = std::chrono::steady_clock::now();
    for (std::size_t tick = 0; tick < seconds * fps; ++tick) {
      output->push(pictures[tick % pictures.size()], sound, due);
      due += std::chrono::nanoseconds(1'000'000'000 / fps);
      std::this_thread::sleep_until(due);
    }
    cpu_per_second = (process_cpu_seconds() - cpu_before) / seconds;
    stop_and_wait(*output);
  }
  std::filesystem::remove(file);
  state.counters["cpu_s_per_program_s"] = cpu_per_second;
}
BENCHMARK(BM_Record1080p30CpuPerSecond)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The mixer's side of one tick: wrap the shared 1080p picture and copy the tick's sound. The
// recording behind it runs meanwhile; pushing faster than real time, its sources drop old data.
void BM_PushPerTick(benchmark::State& state) {
  init_gstreamer();
  const auto pictures = moving_pictures(2);
  const std::vector<float> sound(tick_samples * 2, 0.1f);
  const auto file = scratch_file("push.mkv");
  auto output = Output::start_with(OutputTarget::Record{file, Container::Mkv}, program_1080p30());
  if (!output) {
    state.SkipWithError(output.error().to_string().c_str());
    return;
  }
  std::size_t tick = 0;
  const auto start = std::chrono::steady_clock::now();
  const auto period = std::chrono::nanoseconds(1'000'000'000 / fps);
  for (auto _ : state) {
    ++tick;
    output->push(pictures[tick & 1], sound, start + tick * period);
  }
  stop_and_wait(*output);
  std::filesystem::remove(file);
}
BENCHMARK(BM_PushPerTick)->Unit(benchmark::kMicrosecond);

// For comparison: what copying the picture once per tick would cost.
void BM_CopyPicture1080p(benchmark::State& state) {
  const auto picture = moving_pictures(1).front();
  std::vector<std::uint8_t> copy(picture->data.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), picture->data.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyPicture1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelvan::media
