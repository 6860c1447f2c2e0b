// Pixel operations at 1080p and 2160p on one thread, beside a plain memcpy of the same frame:
// compare each time with the Memcpy row of the same size, the memory traffic of one frame.
// The blending operations run on three kinds of source picture: opaque (camera and file
// inputs), a title-like overlay (mostly transparent or opaque) and noise with random alpha
// (every pixel is mixed), the last also faded (the worst case). Rows named "avx2" forgo AVX-512,
// as on a processor without it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "zelvan/picture/composite.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

using namespace zelvan;
using namespace zelvan::picture;

namespace {

struct Size {
  std::uint32_t width;
  std::uint32_t height;
};
Size size_of(const benchmark::State& state) {
  return {static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1))};
}

enum class Picture { Noise, Opaque, Overlay };

Frame picture(Picture kind, Size size, std::uint32_t seed = 1) {
  Frame f = *Frame::blank(size.width, size.height);
  std::mt19937 gen(seed);
  for (auto& b : f.data) b = static_cast<std::uint8_t>(gen());
  for (std::uint32_t y = 0; y < size.height; ++y) {
    for (std::uint32_t x = 0; x < size.width; ++x) {
      std::uint8_t& alpha = f.data[(std::size_t{y} * size.width + x) * 4 + 3];
      if (kind == Picture::Opaque) alpha = 255;
      if (kind == Picture::Overlay) {
        // Two bars across the lower third with soft 16-pixel edges every 512 columns.
        const std::uint32_t band = y * 8 / size.height;
        const std::uint32_t edge = x % 512;
        alpha = band != 5 && band != 6 ? 0 : edge < 16 ? static_cast<std::uint8_t>(edge * 16) : 255;
      }
    }
  }
  return f;
}

void count_frames(benchmark::State& state) {
  const Size size = size_of(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size.width * size.height * 4);
}

// Which vector widths a row may use.
enum class Width { Widest, Avx2 };

// Forgoes AVX-512 while it lives, for the rows that run as on a processor without it.
class WidthChoice {
 public:
  explicit WidthChoice(Width width) { limit_kernels_to(width == Width::Avx2 ? Isa::avx2 : Isa::avx512); }
  ~WidthChoice() { limit_kernels_to(Isa::avx512); }
  WidthChoice(const WidthChoice&) = delete;
  WidthChoice& operator=(const WidthChoice&) = delete;
};

// Times `change` applied again and again to `dst`, on one thread.
template <typename Change>
void time_change(benchmark::State& state, Frame dst, Change change, Width width = Width::Widest) {
  ThreadLimit one(1);
  const WidthChoice choice(width);
  for (auto _ : state) {
    change(dst);
    benchmark::ClobberMemory();
  }
  count_frames(state);
}

// Times `make`, which returns a new picture, on one thread.
template <typename Make>
void time_make(benchmark::State& state, Make make) {
  ThreadLimit one(1);
  for (auto _ : state) benchmark::DoNotOptimize(make());
  count_frames(state);
}

void Memcpy(benchmark::State& state) {
  const Frame src = picture(Picture::Noise, size_of(state), 2);
  time_change(state, picture(Picture::Noise, size_of(state)),
              [&](Frame& dst) { std::memcpy(dst.data.data(), src.data.data(), src.data.size()); });
}

void BM_solid(benchmark::State& state) {
  const Size size = size_of(state);
  time_make(state, [&] { return Frame::solid(size.width, size.height, 0xFF102030u); });
}

void BM_dissolve(benchmark::State& state) {
  const Frame other = picture(Picture::Noise, size_of(state), 2);
  time_change(state, picture(Picture::Noise, size_of(state)), [&](Frame& f) { f.dissolve(other, 0.5f); });
}

void BM_darken(benchmark::State& state) {
  // Barely darker, so that the frame does not turn black over the iterations.
  time_change(state, picture(Picture::Noise, size_of(state)), [](Frame& f) { f.darken(0.01f); });
}

void BM_wipe(benchmark::State& state) {
  const Frame other = picture(Picture::Noise, size_of(state), 2);
  time_change(state, picture(Picture::Noise, size_of(state)), [&](Frame& f) { f.wipe(other, 1.0f); });
}

// A full-frame draw at an opacity.
void BM_draw(benchmark::State& state, Picture kind, float opacity, Width width) {
  const Frame src = picture(kind, size_of(state), 2);
  time_change(
      state, picture(Picture::Noise, size_of(state)), [&](Frame& f) { f.draw(src, {0, 0, 1, 1}, opacity); },
      width);
}

// A full-frame draw of an opaque picture of about half the size, stretched.
void BM_draw_stretched(benchmark::State& state) {
  const Size size = size_of(state);
  const Frame src = picture(Picture::Opaque, {size.width / 2 + 1, size.height / 2 + 1}, 2);
  time_change(state, picture(Picture::Noise, size), [&](Frame& f) { f.draw(src, {0, 0, 1, 1}, 1.0f); });
}

void BM_composite(benchmark::State& state, Picture kind, float opacity, Width width) {
  const Size size = size_of(state);
  const Frame src = picture(kind, size, 2);
  const ClipRect clip{0, 0, static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height)};
  time_change(
      state, picture(Picture::Noise, size), [&](Frame& f) { composite(f, src, 0, 0, clip, opacity); }, width);
}

void BM_scaled_to_640x360(benchmark::State& state) {
  const Frame src = picture(Picture::Noise, size_of(state));
  time_make(state, [&] { return src.scaled(640, 360); });
}

void BM_scaled_half(benchmark::State& state) {
  const Frame src = picture(Picture::Noise, size_of(state));
  time_make(state, [&] { return src.scaled(src.width / 2, src.height / 2); });
}

void BM_resize_to_90_percent(benchmark::State& state) {
  const Frame src = picture(Picture::Overlay, size_of(state));
  time_make(state, [&] { return resize(src, src.width * 9 / 10, src.height * 9 / 10); });
}

#define SIZES ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)

BENCHMARK(Memcpy) SIZES;
BENCHMARK(BM_solid) SIZES;
BENCHMARK(BM_dissolve) SIZES;
BENCHMARK(BM_darken) SIZES;
BENCHMARK(BM_wipe) SIZES;
BENCHMARK_CAPTURE(BM_draw, opaque, Picture::Opaque, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_draw, overlay, Picture::Overlay, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_draw, noise, Picture::Noise, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_draw, noise_faded, Picture::Noise, 0.8f, Width::Widest) SIZES;
BENCHMARK(BM_draw_stretched) SIZES;
BENCHMARK_CAPTURE(BM_draw, opaque_avx2, Picture::Opaque, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_draw, overlay_avx2, Picture::Overlay, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_draw, noise_avx2, Picture::Noise, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_draw, noise_faded_avx2, Picture::Noise, 0.8f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_composite, opaque, Picture::Opaque, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_composite, overlay, Picture::Overlay, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_composite, random_alpha, Picture::Noise, 1.0f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_composite, random_alpha_faded, Picture::Noise, 0.8f, Width::Widest) SIZES;
BENCHMARK_CAPTURE(BM_composite, opaque_avx2, Picture::Opaque, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_composite, overlay_avx2, Picture::Overlay, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_composite, random_alpha_avx2, Picture::Noise, 1.0f, Width::Avx2) SIZES;
BENCHMARK_CAPTURE(BM_composite, random_alpha_faded_avx2, Picture::Noise, 0.8f, Width::Avx2) SIZES;
BENCHMARK(BM_scaled_to_640x360) SIZES;
BENCHMARK(BM_scaled_half) SIZES;
BENCHMARK(BM_resize_to_90_percent) SIZES;

}  // namespace
