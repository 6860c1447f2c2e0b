// The title renderer at 1920 × 1080 on one thread: the lower-third preset mid-entry with warm
// caches (target under 2 ms) and cold (every sprite drawn anew), the ticker preset frame after
// frame (target under 4 ms), a running clock with outline and shadow, and a title at the layer
// cap (1000 small boxes and labels over the canvas) against a 33 ms frame time; and the picture
// of a lower-third bar as wide as the frame alone.
// For figures comparable with the tests run with FONTCONFIG_FILE pointing at the test font set
// (build/<dir>/test-fonts.conf).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "zelvan/base/parallel.hpp"
#include "zelvan/media/compose.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/template.hpp"

using namespace zelvan;
using namespace zelvan::media;

namespace {

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;
constexpr std::int64_t fixed_now = 1'700'000'000'000;

Template preset(std::string_view key_suffix) {
  for (auto& [key, tmpl] : presets())
    if (key.ends_with(key_suffix)) return std::move(tmpl);
  return Template::default_template();
}

void BM_LowerThirdMidEntryWarm(benchmark::State& state) {
  const ThreadLimit one(1);
  const Template tmpl = preset("lower_third");
  const FieldValues values = tmpl.default_values();
  const Timeline mid{tmpl.in_duration() * 0.5f, std::nullopt, fixed_now};
  (void)render_timeline(tmpl, values, width, height, mid);
  for (auto _ : state) benchmark::DoNotOptimize(render_timeline(tmpl, values, width, height, mid));
}
BENCHMARK(BM_LowerThirdMidEntryWarm)->Unit(benchmark::kMillisecond);

void BM_LowerThirdMidEntryCold(benchmark::State& state) {
  const ThreadLimit one(1);
  Template tmpl = preset("lower_third");
  const FieldValues values = tmpl.default_values();
  const Timeline mid{tmpl.in_duration() * 0.5f, std::nullopt, fixed_now};
  for (auto _ : state) {
    // A box moved by a thousandth of a pixel has a new key: no sprite is reused.
    for (Layer& layer : tmpl.layers) layer.bounds.y += 0.001f;
    benchmark::DoNotOptimize(render_timeline(tmpl, values, width, height, mid));
  }
}
BENCHMARK(BM_LowerThirdMidEntryCold)->Unit(benchmark::kMillisecond);

void BM_TickerPerFrame(benchmark::State& state) {
  const ThreadLimit one(1);
  const Template tmpl = preset("ticker");
  const FieldValues values = tmpl.default_values();
  float elapsed = 5;
  for (auto _ : state) {
    elapsed += 1.0f / 30;
    benchmark::DoNotOptimize(render_timeline(tmpl, values, width, height, Timeline{elapsed, std::nullopt, fixed_now}));
  }
}
BENCHMARK(BM_TickerPerFrame)->Unit(benchmark::kMillisecond);

void BM_ClockWithOutlineAndShadow(benchmark::State& state) {
  const ThreadLimit one(1);
  kind::Clock clock;
  clock.field = "timer";
  clock.size = 120;
  clock.bold = true;
  clock.color = {255, 255, 255, 255};
  clock.shadow = true;
  clock.style.outline = 4;
  clock.style.shadow_blur = 6;
  clock.format = "HH:MM:SS";
  clock.mode = ClockMode::CountUp;
  Layer layer;
  layer.bounds = {660, 440, 600, 200};
  layer.kind = clock;
  Template tmpl;
  tmpl.layers.push_back(layer);
  ClockState running;
  running.running_since = fixed_now;
  const FieldValues values{{"timer", running.to_value()}};
  std::int64_t now = fixed_now;
  for (auto _ : state) {
    now += 1000;  // a new second, so a new text, every frame: the worst case
    benchmark::DoNotOptimize(render_timeline(tmpl, values, width, height, Timeline{std::nullopt, std::nullopt, now}));
  }
}
BENCHMARK(BM_ClockWithOutlineAndShadow)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The largest title a template may be: 1000 layers on a 40 × 25 grid, boxes and short labels in
// turn. More layers than the sprite cache holds, so each frame draws many sprites anew.
Template crowded_title() {
  Template tmpl;
  tmpl.name = "crowded";
  for (std::size_t i = 0; i < max_template_layers; ++i) {
    Layer layer;
    layer.name = "cell" + std::to_string(i);
    const auto column = static_cast<float>(i % 40);
    const auto row = static_cast<float>(i / 40);
    layer.bounds = {column * 48, row * 43, 44, 38};
    if (i % 2 == 0) {
      layer.kind = kind::Rect{{static_cast<std::uint8_t>(i % 256), 80, 200, 220}, 6, std::nullopt, 0, opaque_black,
                              false};
    } else {
      layer.kind = kind::Text{"", std::to_string(i), 18, false, {255, 255, 255, 255}, Align::Center, false, {}};
    }
    tmpl.layers.push_back(std::move(layer));
  }
  return tmpl;
}

// frame_share: the part of a 33 ms frame one drawing takes (1 = the whole frame).
void BM_TitleAtTheLayerCap(benchmark::State& state) {
  const ThreadLimit one(1);
  const Template tmpl = crowded_title();
  const FieldValues values;
  const Timeline rest{std::nullopt, std::nullopt, fixed_now};
  (void)render_timeline(tmpl, values, width, height, rest);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(render_timeline(tmpl, values, width, height, rest));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frame_share"] = benchmark::Counter(seconds / 0.033, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TitleAtTheLayerCap)->Unit(benchmark::kMillisecond);

// A lower-third bar as wide as the frame, with rounded corners, gradient and border.
void BM_ShapeSprite(benchmark::State& state) {
  const ThreadLimit one(1);
  kind::Rect rect;
  rect.color = {20, 40, 160, 230};
  rect.radius = 12;
  rect.gradient = Gradient{{160, 20, 40, 255}, 30};
  rect.border = 3;
  rect.border_color = {255, 255, 255, 255};
  const auto w = static_cast<float>(width);
  const auto h = static_cast<float>(height) / 6;
  for (auto _ : state) benchmark::DoNotOptimize(shape_sprite(rect, 0.5f, 10.25f, w - 1, h, 1.0f));
}
BENCHMARK(BM_ShapeSprite)->Unit(benchmark::kMicrosecond);

}  // namespace
