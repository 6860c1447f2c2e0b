// The main window's view and its reconcile on the offscreen platform, with sixteen inputs
// (thumbnails, a clip with its transport, a microphone, an input error), all carrying sound so
// the Mixer tab holds sixteen strips, the error banner, the transition panel and a bottom bar
// with a recording and two streams. Targets: an unchanged state under 2 ms, one changed meter
// under 3 ms; every meter changing, the output chips' times ticking, and the edit and settings
// dialogs held open are reported beside them.
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/main_window/view.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace {

using namespace zelvan;
using namespace zelvan::studio;
using namespace std::chrono_literals;

ui::ImageHandle picture(std::uint32_t width, std::uint32_t height) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4, 128);
  return ui::ImageHandle(ui::Picture{width, height, pixels->data(), pixels});
}

constexpr std::size_t microphone = 6;

Studio busy_studio() {
  Studio s;
  s.stats = {0, 29.97f, 3.4f};
  for (std::uint64_t i = 0; i < 16; ++i) {
    InputInfo input;
    input.id = i + 1;
    input.config.name = "Camera " + std::to_string(i + 1);
    input.config.kind = media::SourceKind::Camera{"cam", {}};
    if (i == 3) {
      input.config.kind = media::SourceKind::File{"/media/clip.mp4", false};
      input.playing = true;
      input.position = MediaInput::Position{12s, 95s};
    }
    if (i == microphone) input.config.kind = media::SourceKind::Microphone{"mic"};
    if (i == 9) input.error = "Could not open the device: it is busy";
    if (i != microphone) s.thumbnails[input.id] = picture(224, 126);
    input.has_audio = true;
    s.inputs.push_back(std::move(input));
  }
  s.engine_state.program = 1;
  s.engine_state.preview = 2;
  s.engine_state.overlays[0] = {3, true};
  s.preview_image = picture(640, 360);
  s.program_image = picture(640, 360);
  s.error = "Output stopped: the disk is full";
  using Status = media::OutputStatus;
  using Target = media::OutputTarget;
  s.outputs = {
      OutputInfo{OutputSource::Program{}, Status::Live, Target::Record{"/v/show.mp4"}, 65s, 1},
      OutputInfo{OutputSource::Program{}, Status::Live, Target::Stream{"rtmp://live.example.net/app", "k"}, 64s, 2},
      OutputInfo{OutputSource::Program{}, Status::Starting, Target::Stream{"srt://10.0.0.5:9000", ""}, 0s, 3},
  };
  s.settings.shortcuts = {{"F1", Action::Cut{}}, {"F2", Action::Auto{}}, {"Ctrl+1", Action::Preview{1}},
                          {"Ctrl+2", Action::Preview{2}}, {"Ctrl+3", Action::Preview{3}}};
  return s;
}

struct Window {
  explicit Window(Studio with = busy_studio()) : studio(std::move(with)), reconciler(&root, [](ui::AnyMessage) {}) {
    root.resize(1500, 940);
    reconciler.update(main_window::view_app(studio));
    reconciler.reset_stats();
  }
  Studio studio;
  QWidget root;
  ui::Reconciler reconciler;
};

void BM_MainWindowUnchanged(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.reconciler.update(main_window::view_app(w.studio));
  state.counters["setter_calls"] = double(w.reconciler.stats().setter_calls);
}
BENCHMARK(BM_MainWindowUnchanged)->Unit(benchmark::kMillisecond);

void BM_MainWindowOneMeterChanged(benchmark::State& state) {
  Window w;
  int tick = 0;
  for (auto _ : state) {
    const float level = (++tick % 2) ? 0.3f : 0.6f;
    w.studio.inputs[microphone].level = {level, level};
    w.reconciler.update(main_window::view_app(w.studio));
  }
}
BENCHMARK(BM_MainWindowOneMeterChanged)->Unit(benchmark::kMillisecond);

// Sound everywhere: every input's meters and the master's move on each tick.
void BM_MainWindowEveryMeterChanged(benchmark::State& state) {
  Window w;
  int tick = 0;
  for (auto _ : state) {
    const float level = (++tick % 2) ? 0.3f : 0.6f;
    for (auto& input : w.studio.inputs) input.level = {level, level * 0.9f};
    w.studio.engine_state.master_level = {level, level};
    w.reconciler.update(main_window::view_app(w.studio));
  }
}
BENCHMARK(BM_MainWindowEveryMeterChanged)->Unit(benchmark::kMillisecond);

// Every output chip's running time changes on each rebuild (a second a tick, the worst case).
void BM_MainWindowChipTimesTicking(benchmark::State& state) {
  Window w;
  for (auto _ : state) {
    for (auto& output : w.studio.outputs) output.elapsed += 1s;
    w.reconciler.update(main_window::view_app(w.studio));
  }
}
BENCHMARK(BM_MainWindowChipTimesTicking)->Unit(benchmark::kMillisecond);

Studio with_dialog(Dialog dialog) {
  Studio s = busy_studio();
  s.dialog = std::move(dialog);
  return s;
}

// The edit dialog open on the Picture tab of the first input, nothing changing.
void BM_EditDialogPictureUnchanged(benchmark::State& state) {
  Dialog::EditInput edit;
  edit.config = busy_studio().inputs[0].config;
  edit.id = 1;
  edit.tab = EditTab::Picture;
  Window w(with_dialog(std::move(edit)));
  for (auto _ : state) w.reconciler.update(main_window::view_app(w.studio));
  state.counters["setter_calls"] = double(w.reconciler.stats().setter_calls);
}
BENCHMARK(BM_EditDialogPictureUnchanged)->Unit(benchmark::kMillisecond);

// The settings dialog open on Shortcuts (a row per action over sixteen inputs), nothing changing.
void BM_SettingsShortcutsUnchanged(benchmark::State& state) {
  Dialog::Settings settings;
  settings.edited = busy_studio().settings;
  settings.tab = SettingsTab::Shortcuts;
  Window w(with_dialog(std::move(settings)));
  for (auto _ : state) w.reconciler.update(main_window::view_app(w.studio));
  state.counters["setter_calls"] = double(w.reconciler.stats().setter_calls);
}
BENCHMARK(BM_SettingsShortcutsUnchanged)->Unit(benchmark::kMillisecond);

// The view function alone: building the element tree.
void BM_MainWindowViewOnly(benchmark::State& state) {
  const Studio studio = busy_studio();
  for (auto _ : state) benchmark::DoNotOptimize(main_window::view_app(studio));
}
BENCHMARK(BM_MainWindowViewOnly)->Unit(benchmark::kMillisecond);

// A show of 1,000 colour inputs, each with its thumbnail.
Studio thousand_colours() {
  Studio s;
  for (std::uint64_t i = 0; i < 1000; ++i) {
    InputInfo input;
    input.id = i + 1;
    input.config.name = "Colour " + std::to_string(i + 1);
    input.config.kind = media::SourceKind::Color{{std::uint8_t(i), std::uint8_t(i >> 8), 90, 255}};
    s.thumbnails[input.id] = picture(224, 126);
    s.inputs.push_back(std::move(input));
  }
  return s;
}

// Just opened: the main window's first view and reconcile, the interface thread's work before
// it answers again.
void BM_MainWindowOpensAThousandColourInputs(benchmark::State& state) {
  std::optional<Window> window;
  for (auto _ : state) {
    state.PauseTiming();
    window.reset();
    Studio studio = thousand_colours();
    state.ResumeTiming();
    window.emplace(std::move(studio));
  }
}
BENCHMARK(BM_MainWindowOpensAThousandColourInputs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same window afterwards, on every refresh that changes nothing.
void BM_MainWindowUnchangedWithAThousandColourInputs(benchmark::State& state) {
  Window w(thousand_colours());
  for (auto _ : state) w.reconciler.update(main_window::view_app(w.studio));
  state.counters["setter_calls"] = double(w.reconciler.stats().setter_calls);
}
BENCHMARK(BM_MainWindowUnchangedWithAThousandColourInputs)->Unit(benchmark::kMillisecond);

// A fixed reference for reading the figures above on a loaded machine: 8 MB copied.
void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(8 << 20, 1), to(8 << 20);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
