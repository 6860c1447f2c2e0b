// The text engine at the sizes titles use: one lower-third line of 1600 × 160 output pixels
// with outline 4 and shadow blur 8 (the target is under 5 ms on one thread), its parts, and the
// outline's dilation for radii 2 to 40 on that line's mask.
// Fonts come from fontconfig as configured; for figures comparable with the tests run with
// FONTCONFIG_FILE pointing at the test font set (build/<dir>/test-fonts.conf).
#include <benchmark/benchmark.h>

#include "zelvan/base/parallel.hpp"
#include "zelvan/media/text.hpp"

using namespace zelvan;
using namespace zelvan::media;

namespace {

constexpr const char* headline = "Breaking News — Parliament votes on the budget tonight";

TextStyle lower_third_style() {
  TextStyle style;
  style.outline = 4;
  style.shadow_blur = 8;
  return style;
}

TextLook lower_third_look(const TextStyle& style) {
  return TextLook{style, 64, 0xFFFFFFFF, Align::Start, true, true};
}

// threads: 0 for the whole pool, else the limit.
void BM_LowerThirdSprite(benchmark::State& state) {
  std::optional<ThreadLimit> limit;
  if (state.range(0) > 0) limit.emplace(static_cast<std::size_t>(state.range(0)));
  const TextStyle style = lower_third_style();
  const TextLook look = lower_third_look(style);
  (void)text_sprite(headline, look, 160, 860, 1600, 160, 1);  // loads fonts and glyphs once
  for (auto _ : state) {
    auto sprite = text_sprite(headline, look, 160, 860, 1600, 160, 1);
    benchmark::DoNotOptimize(sprite);
  }
}
BENCHMARK(BM_LowerThirdSprite)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond);

// Shaping and fitting alone, under the engine's lock.
void BM_LowerThirdShape(benchmark::State& state) {
  const TextStyle style = lower_third_style();
  const TextLook look = lower_third_look(style);
  for (auto _ : state) {
    auto shaped = TEXT.lock()->shape(headline, look, false, 64, 1600);
    benchmark::DoNotOptimize(shaped);
  }
}
BENCHMARK(BM_LowerThirdShape)->Unit(benchmark::kMicrosecond);

TextMask lower_third_mask() {
  const TextStyle style = lower_third_style();
  const TextLook look = lower_third_look(style);
  auto engine = TEXT.lock();
  const ShapedText shaped = engine->shape(headline, look, false, 64, 1600);
  return *engine->rasterize(shaped.layout, Align::Start, text_margin(look, 1), shaped.width,
                            shaped.height);
}

// Outline, blur and painting of the line's mask on one thread.
void BM_LowerThirdStyle(benchmark::State& state) {
  ThreadLimit one(1);
  const TextStyle style = lower_third_style();
  const TextLook look = lower_third_look(style);
  const TextMask mask = lower_third_mask();
  for (auto _ : state) {
    picture::Frame frame = style_text(mask, look, text_margin(look, 1), 1);
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_LowerThirdStyle)->Unit(benchmark::kMillisecond);

void BM_Dilate(benchmark::State& state) {
  ThreadLimit one(1);
  const TextMask mask = lower_third_mask();
  const auto radius = static_cast<float>(state.range(0));
  for (auto _ : state) {
    auto out = dilate(mask.coverage, mask.width, mask.height, radius);
    benchmark::DoNotOptimize(out);
  }
  state.counters["pixels"] = static_cast<double>(mask.coverage.size());
}
BENCHMARK(BM_Dilate)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Arg(40)
    ->ArgName("radius")->Unit(benchmark::kMillisecond);

}  // namespace
