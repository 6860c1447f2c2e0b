// Costs of web-page inputs: the studio's work on one 1080p screencast image (Base64, decode,
// draw) as JPEG q85 and as PNG, and the CPU time per second of a 1080p30 web-page input on an
// animated local page, the studio process and the browser's process group apart.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include "../src/browser/devtools.hpp"
#include "../tests/browser/processes.hpp"
#include "zelvan/media/browser.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

// Measures what it costs to decode a screencast picture and to keep a live page running. The
// decode benchmarks compress one synthetic picture, turn it into Base64 and time
// browser::frame_from_image on that text; a plain buffer copy gives the scale. The live benchmark
// puts a wrapper script on PATH, runs BrowserSource on its own thread and reads CPU clocks and a
// frame counter before and after a ten-second window. Its results are the counters, since the
// benchmark's own time also covers starting and stopping the browser.
constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;

// Something like a graphics page: smooth gradients with a band of fine detail.
std::vector<std::uint8_t> page_like_pixels() {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      auto* p = &pixels[(std::size_t{y} * width + x) * 4];
      // Steps for each pixel, inside the band or not, from a fixed seed, so each run compresses
      // the same picture. The top byte is used because the low bits of such a generator repeat
      // quickly.
      noise = noise * 1664525u + 1013904223u;
      const bool detail = y > 800 && y < 960;
      p[0] = static_cast<std::uint8_t>(detail ? noise >> 24 : x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      p[2] = static_cast<std::uint8_t>(detail ? 255 : 96);
      p[3] = 255;
    }
  return pixels;
}

// Three bytes become four characters, and a remainder of one or two is padded: "Man" gives "TWFu",
// "Ma" gives "TWE=", "M" gives "TQ==". Empty input gives an empty string.
std::string base64(const std::string& bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // Cast to unsigned first, as char may be signed: 0xFF would otherwise widen to all ones and
    // overwrite its neighbours' bits.
    const std::uint32_t g = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16 |
                            std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[g >> s & 63]);
  }
  if (i < bytes.size()) {
    std::uint32_t g = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
    if (i + 1 < bytes.size()) g |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
    out.push_back(alphabet[g >> 18 & 63]);
    out.push_back(alphabet[g >> 12 & 63]);
    out.push_back(i + 1 < bytes.size() ? alphabet[g >> 6 & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string jpeg_q85(const std::vector<std::uint8_t>& pixels) {
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With out null the library allocates the buffer, so it goes back through tjFree once the string
  // holds a copy. Pitch 0 means tightly packed rows.
  tjCompress2(handle, pixels.data(), width, 0, height, TJPF_RGBA, &out, &size, TJSAMP_420, 85, 0);
  std::string bytes(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

std::string png(const std::vector<std::uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The pass without a buffer only reports the size needed; the second one writes, and the resize
  // then trims the string to the bytes written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

// Base64 runs before the loop, and the callers' drawing and compressing before that, so none of it
// is timed. image_bytes is the compressed size; the text is about a third longer.
void decode_frame(benchmark::State& state, const std::string& encoded) {
  const std::string text = base64(encoded);
  for (auto _ : state) {
    auto frame = browser::frame_from_image(text, width, height);
    if (!frame) state.SkipWithError("the image did not decode");
    benchmark::DoNotOptimize(frame);
  }
  state.counters["image_bytes"] = static_cast<double>(encoded.size());
}

void BM_ScreencastFrame1080pJpeg(benchmark::State& state) { decode_frame(state, jpeg_q85(page_like_pixels())); }
BENCHMARK(BM_ScreencastFrame1080pJpeg)->Unit(benchmark::kMillisecond);

void BM_ScreencastFrame1080pPng(benchmark::State& state) { decode_frame(state, png(page_like_pixels())); }
BENCHMARK(BM_ScreencastFrame1080pPng)->Unit(benchmark::kMillisecond);

// The reference: one plain copy of a 1080p RGBA picture.
void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(std::size_t{width} * height * 4, 0x80);
  for (auto _ : state) {
    std::vector<std::uint8_t> to(from.begin(), from.end());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

// RUSAGE_SELF sums all threads of this process but no children, which keeps the browser out of the
// studio's figure.
double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the live processes of the group `group` (the browser's).
double group_cpu_seconds(pid_t group) {
  // Field 2 is the process group, 11 and 12 are user and system time in clock ticks: at 100 ticks
  // a second, 250 ticks make 2.5 s.
  double ticks = 0;
  for (const auto& process : browser_testing::process_stats())
    if (process.fields[2] == std::to_string(group)) ticks += std::stod(process.fields[11]) + std::stod(process.fields[12]);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Our child that leads its own process group: the browser.
pid_t browser_group() {
  const std::string me = std::to_string(getpid());
  for (const auto& process : browser_testing::process_stats())
    if (process.fields[1] == me && process.fields[2] == std::to_string(process.pid) && process.name == "chromium")
      return process.pid;
  return -1;
}

// A page that moves a box and changes its background every animation frame.
constexpr const char* animated_page =
    "data:text/html,<body style='margin:0'><div id=b style='position:absolute;width:400px;height:300px;"
    "background:%23fa0'></div><script>function f(t){document.body.style.background='hsl('+(t/20%25360)+',60%25,40%25)';"
    "b.style.transform='translate('+(t/5%251500)+'px,'+(t/9%25700)+'px)';requestAnimationFrame(f)}"
    "requestAnimationFrame(f)</script></body>";

// The browser refuses to run as root inside its sandbox: a wrapper adds the switch.
std::filesystem::path browser_wrapper() {
  const auto folder = std::filesystem::temp_directory_path() / ("zelvan-browser-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The script sets its own PATH because the benchmark cuts the inherited one down to this folder.
  // exec lets the browser take over the shell's process id, and the temporary stream closes the
  // file before it is made executable.
  std::ofstream(folder / "chromium") << "#!/bin/sh\nPATH=/usr/bin:/bin exec /usr/bin/chromium --no-sandbox \"$@\"\n";
  std::filesystem::permissions(folder / "chromium", std::filesystem::perms::owner_all);
  return folder;
}

void BM_WebPageInput1080p(benchmark::State& state) {
  const auto wrapper = browser_wrapper();
  setenv("PATH", wrapper.c_str(), 1);
  for (auto _ : state) {
    // Shared with the input thread by reference, so that thread must be joined before these leave
    // scope.
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> frames{0};
    std::thread input([&] {
      (void)BrowserSource::run(animated_page, false, width, height, stop, [&](picture::Frame) { ++frames; });
    });
    // Measured from the first frame on, so the browser's start is left out.
    while (frames.load() == 0) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(1s);
    // Looked up only now: a frame has arrived, so the browser process exists.
    const pid_t group = browser_group();
    const double studio_before = process_cpu_seconds();
    const double browser_before = group_cpu_seconds(group);
    const std::uint64_t frames_before = frames.load();
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);
    // The real length of the window, as a sleep may overrun. 3 s of CPU time over 10 s would read
    // as 0.3 cores.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["studio_cpu_per_s"] = (process_cpu_seconds() - studio_before) / seconds;
    state.counters["browser_cpu_per_s"] = (group_cpu_seconds(group) - browser_before) / seconds;
    state.counters["frames_per_s"] = static_cast<double>(frames.load() - frames_before) / seconds;
    stop = true;
    input.join();
  }
  std::filesystem::remove_all(wrapper);
}
// Real time is used because this thread mostly sleeps and its own CPU time would say little.
BENCHMARK(BM_WebPageInput1080p)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace zelvan::media
