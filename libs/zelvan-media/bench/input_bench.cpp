// Costs of the input side: copying a decoded picture out of GStreamer (sample_to_frame) and the
// CPU time of one 1080p30 file input playing end to end (decode, letterbox, copy, sound).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "../tests/input/rgba_sample.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/sinks.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

// Times copying and playback on generated media, so no sample file has to be supplied. The copy
// benchmark hands one sample repeatedly to sinks::sample_to_frame, beside a plain copy of equal
// size. The playback benchmark encodes a clip, loops it through InputRuntime while polling
// pictures and sound, and divides process CPU time by wall time. GStreamer must be initialised
// before either touches it, so both call init_gstreamer first; its static local runs gst_init once
// however often they are entered.
void init_gstreamer() {
  static const bool done = (gst_init(nullptr, nullptr), true);
  (void)done;
}

void BM_SampleToFrame(benchmark::State& state) {
  init_gstreamer();
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  const auto padding = static_cast<std::uint32_t>(state.range(2));
  // Padding widens the row stride: 1280 pixels with 64 spare bytes take 5184 bytes instead of
  // 5120. The meta is requested only for such rows.
  gst::Sample sample = testing::rgba_sample(width, height, width * 4 + padding, /*with_meta=*/padding > 0);
  for (auto _ : state) {
    auto frame = sinks::sample_to_frame(sample.get());
    benchmark::DoNotOptimize(frame);
  }
  // Padding is left out, so the rate compares directly with BM_Memcpy. The cast comes first to
  // keep the product in 64 bits: 200 passes at 3840x2160 already exceed 32.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_SampleToFrame)
    ->ArgNames({"w", "h", "row_padding"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 64})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 64})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 64})
    ->Unit(benchmark::kMicrosecond);

// The reference: one plain copy of the same bytes.
void BM_Memcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 4;
  std::vector<std::uint8_t> from(bytes, 0x80);
  for (auto _ : state) {
    // A new vector each pass, so allocation counts as well as copying.
    std::vector<std::uint8_t> to(from.begin(), from.end());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Memcpy)->ArgNames({"w", "h"})->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(
    benchmark::kMicrosecond);

// A 1080p30 H.264 + AAC clip, written once per run and removed at exit.
struct ScratchFile {
  std::filesystem::path path;
  ~ScratchFile() {
    // The error_code overload keeps a failed removal from throwing out of a destructor at exit.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
};

const std::filesystem::path& clip_1080p30() {
  static const ScratchFile clip{[] {
    const auto p = std::filesystem::temp_directory_path() / ("zelvan-input-bench-" + std::to_string(getpid()) + ".mp4");
    // Both tracks last 5 s: 150 pictures at 30 a second, and 250 buffers of 960 samples at 48000 a
    // second.
    auto parsed = gst::parse_pipeline(
        "videotestsrc num-buffers=150 pattern=ball ! video/x-raw,width=1920,height=1080,framerate=30/1 ! "
        "videoconvert ! x264enc speed-preset=ultrafast key-int-max=30 ! h264parse ! mp4mux name=mux ! "
        "filesink name=out audiotestsrc num-buffers=250 samplesperbuffer=960 ! audio/x-raw,rate=48000 ! "
        "audioconvert ! avenc_aac ! aacparse ! mux.");
    if (!parsed) throw std::runtime_error(parsed.error().message());
    gst::Pipeline pipeline(std::move(parsed).value());
    gst::Element out = gst::Element::adopt(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    // Set before the pipeline starts, because filesink opens its file on the way to PLAYING.
    g_object_set(out.get(), "location", p.c_str(), nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    gst::Bus bus = pipeline.bus();
    // Encoding runs on GStreamer's own threads, and mp4mux completes the file only at end of
    // stream, so the path is not returned earlier. A null message means the 300 s ran out.
    gst::Message done = gst::Message::adopt(gst_bus_timed_pop_filtered(
        bus.get(), 300 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    if (!done || GST_MESSAGE_TYPE(done.get()) != GST_MESSAGE_EOS) throw std::runtime_error("encoding failed");
    return p;
  }()};
  return clip.path;
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One looping 1080p30 file into a 1080p studio for a few seconds, its frame slot looked at every
// 5 ms (to count the pictures delivered) and its sound drained as the mixer would.
void BM_FileInput1080p30(benchmark::State& state) {
  init_gstreamer();
  const auto& path = clip_1080p30();
  for (auto _ : state) {
    auto input = InputRuntime::start(SourceKind::File{path, true}, 1920, 1080);
    input->play();
    // Waits at most 3000 * 10 ms = 30 s and ends early once a picture is there.
    for (int i = 0; i < 3000 && !input->frame(); ++i) std::this_thread::sleep_for(10ms);
    if (!input->frame()) {
      state.SkipWithError(input->error().value_or("no picture within 30 s").c_str());
      break;
    }
    std::this_thread::sleep_for(500ms);  // past the start-up

    const double cpu_before = cpu_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    int pictures = 0;
    // Holding the last picture keeps its address from being reused, so a changed pointer means a
    // new picture. Polling every 5 ms is well inside the 33 ms a picture lasts.
    picture::SharedFrame last;
    std::vector<float> sound(960);
    while (std::chrono::steady_clock::now() - wall_before < 5s) {
      if (picture::SharedFrame now = input->frame(); now != last) {
        ++pictures;
        last = std::move(now);
      }
      input->mix_audio_until(std::chrono::steady_clock::now(), sound, 1.0f);
      std::this_thread::sleep_for(5ms);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double cpu = cpu_seconds() - cpu_before;
    // Stopped after both clocks are read, so the teardown is not counted.
    input->stop();
    // Only the measured window is reported as time, without start-up or the wait for the first
    // picture.
    state.SetIterationTime(wall);
    state.counters["cpu_cores"] = cpu / wall;
    state.counters["pictures_per_s"] = pictures / wall;
  }
}
BENCHMARK(BM_FileInput1080p30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zelvan::media
