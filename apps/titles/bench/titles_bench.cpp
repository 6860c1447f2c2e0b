// The editor's preview render (App::render) of a busy title while it is on air: ten outlined,
// shadowed texts, a ticker, a clock, a gradient box and a picture, with the clock and the
// ticker moving 33 ms per frame. 960 × 540 must stay within 4 ms warm; 1920 × 1080 (zoomed
// in) is reported. The drag step is one canvas move of a drag on the same title: the message
// through App::update (handler, 960 × 540 render, the copy on air), the window's view and its
// reconcile offscreen (argument 0), and with the repaint that follows (1); it must stay within
// 8 ms for drags at 60 Hz. Live data: a 10 MB CSV parsed into a table must stay within 300 ms;
// a 10 MB JSON array of objects, and the right panel's data tab with 500 row buttons rebuilt
// and reconciled on Qt's offscreen platform, are reported. The Memcpy row copies one
// 960 × 540 picture, as a yardstick for the load.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>

#include <QCoreApplication>
#include <QWidget>

#include "app.hpp"
#include "data/parse.hpp"
#include "ops/preview.hpp"
#include "playout/update.hpp"
#include "right_panel/view.hpp"
#include "window/view.hpp"
#include "zelvan/media/fields.hpp"
#include "zelvan/ui/reconciler.hpp"
#include "zelvan/ui/runtime.hpp"

namespace {

using namespace zelvan;
using namespace std::chrono_literals;

// A 4 × 4 RGBA PNG, so the benchmark needs no file of its own.
constexpr std::array<unsigned char, 100> picture_png = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00,
    0x00, 0x00, 0x2b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x15, 0xc8, 0x31, 0x01, 0x00, 0x30, 0x0c, 0xc3,
    0xb0, 0x00, 0x2b, 0x30, 0xc3, 0x29, 0x88, 0xf0, 0xdb, 0xdc, 0x43, 0x8f, 0x92, 0xec, 0x1b, 0xa1, 0x2a,
    0x19, 0x43, 0xa8, 0x73, 0x81, 0x21, 0x54, 0x2e, 0x6a, 0x08, 0x55, 0x1f, 0x7c, 0xc8, 0x25, 0x31, 0x8e,
    0x27, 0x4d, 0x31, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::filesystem::path picture_file() {
  static const std::filesystem::path path = [] {
    auto p = std::filesystem::temp_directory_path() / "zelvan-titles-bench.png";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(picture_png.data()), picture_png.size());
    return p;
  }();
  return path;
}

media::Template busy_template() {
  media::Template t;
  t.name = "Busy";
  media::kind::Rect box{{20, 40, 160, 230}, 16, media::Gradient{{10, 10, 40, 255}, 90}, 3, {255, 255, 255, 255}, false};
  t.layers.push_back({"Box", {80, 60, 1760, 960}, box, true, {}, {}});
  t.layers.push_back({"Picture", {1500, 100, 300, 300}, media::kind::Image{picture_file(), 0.9f, ""}, true, {}, {}});
  for (int i = 0; i < 10; ++i) {
    media::Layer text = media::text_layer(fmt::format("Text {}", i), fmt::format("line{}", i),
                                          fmt::format("Headline number {} on the busy title", i),
                                          {120, 90.0f + float(i) * 70, 1300, 70}, 48, i % 2 == 0,
                                          {255, 255, 255, 255}, media::Align::Start);
    auto& k = std::get<media::kind::Text>(text.kind);
    k.shadow = true;
    k.style.outline = 3;
    k.style.shadow_blur = 4;
    t.layers.push_back(std::move(text));
  }
  media::kind::Ticker ticker;
  ticker.text = "First headline | Second headline | Third headline | Fourth headline";
  ticker.size = 44;
  ticker.color = {255, 255, 255, 255};
  ticker.shadow = true;
  ticker.style.outline = 2;
  t.layers.push_back({"Ticker", {0, 980, 1920, 80}, ticker, true, {}, {}});
  t.layers.push_back(media::clock_layer("Clock", "clock", {1500, 820, 360, 120}, 80, {255, 255, 255, 255},
                                        media::Align::Center, true, media::ClockMode::TimeOfDay, "HH:MM:SS", 0));
  return t;
}

struct Clock {
  titles::Instant now = titles::Instant{} + 1000h;
  std::int64_t wall_ms = 1'700'000'000'000;
};

void PreviewRender(benchmark::State& state) {
  auto clock = std::make_shared<Clock>();
  titles::Clocks clocks{[clock] { return clock->now; }, [clock] { return clock->wall_ms; }};
  auto app = titles::App::create({.clocks = clocks, .on_air_port = std::nullopt}).first;
  app.tmpl = busy_template();
  titles::playout::sync_values(app);
  titles::update(app, titles::Message::TakeToggle{});
  app.zoom = float(state.range(0)) / 100.0f;
  clock->now += 10s;  // the entry has played
  titles::preview::render(app);  // warm: sprites, strips and the picture cached
  for (auto _ : state) {
    clock->now += 33ms;
    clock->wall_ms += 33;
    titles::preview::render(app);
    benchmark::DoNotOptimize(app.preview);
  }
  state.SetLabel(fmt::format("{} × {}", app.preview->picture().width, app.preview->picture().height));
}
BENCHMARK(PreviewRender)->Arg(100)->Arg(125)->Unit(benchmark::kMillisecond);

constexpr std::size_t document_bytes = 10 << 20;

std::string csv_document() {
  std::string text = "Name,Role,Team,Note,Score\n";
  for (std::size_t i = 0; text.size() < document_bytes; ++i)
    text += fmt::format("Person {0},Role {0},Team {1},\"Quoted, \"\"note\"\" {0}\",{2}\n", i, i % 40, i * 7);
  return text;
}

std::string json_document() {
  std::string text = "[";
  for (std::size_t i = 0; text.size() < document_bytes; ++i)
    text += fmt::format(R"({}{{"name": "Person {}", "role": "Role {}", "score": {}, "live": true}})",
                        i == 0 ? "" : ",", i, i % 40, i * 7);
  return text + "]";
}

void ParseDocument(benchmark::State& state, const std::string& text) {
  std::size_t rows = 0;
  for (auto _ : state) {
    auto table = titles::data::parse_text(text);
    rows = std::get<titles::data::Table>(table).rows.size();
    benchmark::DoNotOptimize(table);
  }
  state.SetLabel(fmt::format("{} rows", rows));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void ParseCsv10MB(benchmark::State& state) { ParseDocument(state, csv_document()); }
BENCHMARK(ParseCsv10MB)->Unit(benchmark::kMillisecond);

void ParseJson10MB(benchmark::State& state) { ParseDocument(state, json_document()); }
BENCHMARK(ParseJson10MB)->Unit(benchmark::kMillisecond);

void DragStep(benchmark::State& state) {
  auto clock = std::make_shared<Clock>();
  titles::Clocks clocks{[clock] { return clock->now; }, [clock] { return clock->wall_ms; }};
  ui::Application<titles::App, titles::Message> window(
      [clocks] {
        auto app = titles::App::create({.clocks = clocks, .on_air_port = std::nullopt}).first;
        app.tmpl = busy_template();
        titles::playout::sync_values(app);
        titles::update(app, titles::Message::TakeToggle{});
        titles::update(app, titles::Message::Select{0});
        return std::pair{std::move(app), titles::Task::none()};
      },
      [](titles::App& a, titles::Message m) { return titles::update(a, std::move(m)); },
      [](const titles::App& a, ui::WindowId) { return titles::view(a); });
  window.settings({.default_text_size = 16}).window({.size = {1500, 940}});
  window.start();
  clock->now += 10s;  // the entry has played
  float x = 80;
  for (auto _ : state) {
    x = x == 80 ? 81 : 80;
    window.sender().send(titles::Message{titles::Message::Dragged{0, {x, 60, 1760, 960}, false}});
    window.runtime().drain();
    if (state.range(0)) QCoreApplication::processEvents();
  }
  state.SetLabel(state.range(0) ? "with the repaint" : "update, view and reconcile");
}
BENCHMARK(DragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The data tab of a 1,200-row table (500 row buttons), reconciled once; each iteration builds
// the panel again and reconciles it, with the current row moving (range 1) or not (range 0).
void DataTabView(benchmark::State& state) {
  auto app = titles::App::create({.on_air_port = std::nullopt}).first;
  app.tab = titles::PanelTab::Data;
  app.data.source = titles::data::Url{"https://scores.example/people.csv"};
  app.data.table.columns = {"Name", "Role", "Team"};
  for (int i = 0; i < 1200; ++i)
    app.data.table.rows.push_back({fmt::format("Person {}", i), fmt::format("Role {}", i), "Team"});
  app.data.row = 0;
  QWidget root;
  root.resize(360, 940);
  ui::Reconciler reconciler(&root, [](ui::AnyMessage) {});
  reconciler.update(titles::right_panel::view(app));
  std::size_t row = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) app.data.row = ++row % 500;
    reconciler.update(titles::right_panel::view(app));
  }
}
BENCHMARK(DataTabView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(960 * 540 * 4, 7), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
