// Rebuilding and reconciling a tree the size of the studio's main window (about 2,000
// elements: 24 input tiles of about 60 elements, side panel, monitors, bars) on the offscreen
// platform. Targets: an unchanged rebuild under 2 ms, one changed label under 3 ms.
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "zelvan/ui/reconciler.hpp"

namespace {

using namespace zelvan::ui;
// Measures three costs of a large window: building its element tree alone, updating with an equal
// tree, and updating with one label changed. view() assembles the tree from tiles, a side panel
// and small buttons. Window gives the reconciler a first tree before timing starts, so the two
// update benchmarks work on existing widgets. Its sink drops the messages, so Msg serves only as a
// payload for the buttons.
struct Msg {
  int kind = 0;
  int index = 0;
};
using El = Element<Msg>;

El small_button(std::string label, Msg m) {
  return button<Msg>(text(std::move(label)).size(12))
      .padding(Padding(3, 7))
      .style(button_style::secondary)
      .on_press(m);
}

// One input's tile: 5 rows of 3 controls and 6 transport buttons. Those 21 buttons and their
// labels alone are 42 elements.
El tile(int i) {
  auto controls = column<Msg>().spacing(4);
  for (int r = 0; r < 5; ++r)
    controls.push(row<Msg>(small_button("Cut", {1, i}), small_button("Auto", {2, i}),
                           small_button("Ovl " + std::to_string(r + 1), {3, i}))
                      .spacing(4));
  auto transport = row<Msg>().spacing(2);
  // Kinds 4 to 9, following the 1 to 3 of the controls above.
  for (int b = 0; b < 6; ++b) transport.push(small_button("▶", {4 + b, i}));
  return container<Msg>(
             column<Msg>(
                 row<Msg>(text(std::to_string(i + 1)).size(12), horizontal_space(),
                          text("Camera " + std::to_string(i + 1)).size(12)),
                 container<Msg>(stack<Msg>(container<Msg>(text("No signal").size(11)).center(Fill),
                                           text("LIVE").size(10).color(Color::hex(0xE0303A))))
                     .width(224)
                     .height(126)
                     .style(ContainerStyle{.background = black}),
                 std::move(controls),
                 row<Msg>(text("Vol").size(11), text("-6.0 dB").size(11)).spacing(6),
                 row<Msg>(text("Bus").size(11), text("1 2 3").size(11)).spacing(6),
                 horizontal_rule(5), std::move(transport))
                 .spacing(4))
      .padding(5)
      .width(236)
      .style(ContainerStyle{.background = Color::hex(0x1E2128), .border = {black, 1, 6}});
}

El side_panel() {
  auto strips = row<Msg>().spacing(6);
  // The 19 gaps of 6 take 114 of the panel's 420 pixels, which leaves about 15 a strip, so the
  // strips have to scroll sideways.
  for (int c = 0; c < 20; ++c)
    strips.push(column<Msg>(text("In " + std::to_string(c + 1)).size(11), vertical_space(),
                            small_button("M", {20, c}), small_button("S", {21, c}),
                            text("0.0").size(10), horizontal_rule(3),
                            row<Msg>(small_button("1", {22, c}), small_button("2", {23, c})))
                    .spacing(3));
  return container<Msg>(scrollable<Msg>(std::move(strips)).direction(ScrollDirection::Horizontal))
      .width(420)
      .height(Fill);
}

// status is the only input; the rest comes from literals and loop counters. Two calls with the
// same string therefore describe the same window, which the unchanged benchmark relies on.
El view(const std::string& status) {
  auto bar = row<Msg>(text("Zelvan").size(18), text("(Studio)").size(18), horizontal_space(),
                      text(status).size(12).id("status"));
  for (int b = 0; b < 6; ++b) bar.push(small_button("Button " + std::to_string(b), {30, b}));
  auto grid = column<Msg>().spacing(8);
  for (int r = 0; r < 6; ++r) {
    auto line = row<Msg>().spacing(8);
    // Numbers the tiles 0 to 23 across the lines: r = 2, c = 1 gives tile9. The id ties a tile to
    // its widget among its siblings.
    for (int c = 0; c < 4; ++c) line.push(tile(r * 4 + c).id("tile" + std::to_string(r * 4 + c)));
    grid.push(std::move(line));
  }
  // Both monitors take the same portion, so they share equally the width left beside the fixed 150
  // of the transition column.
  auto monitor = [](std::string label, Color frame) {
    return column<Msg>(text(std::move(label)).size(13).color(frame),
                       container<Msg>(space(Fill, Fill))
                           .width(Fill)
                           .height(Fill)
                           .padding(3)
                           .style(ContainerStyle{.background = black, .border = {frame, 2, 4}}))
        .spacing(4)
        .width(FillPortion(5));
  };
  auto transition = column<Msg>().spacing(4).width(150);
  for (int b = 0; b < 12; ++b) transition.push(small_button("T" + std::to_string(b), {40, b}));
  // The monitors and the lower area split the height left by the top bar and the bottom row 5 to
  // 4.
  return column<Msg>(
             container<Msg>(std::move(bar).spacing(12)).padding(Padding(6, 12)).width(Fill),
             container<Msg>(row<Msg>(monitor("Preview", Color::hex(0x22B45A)), std::move(transition),
                                     monitor("Program", Color::hex(0xE0303A)))
                                .spacing(10))
                 .height(FillPortion(5)),
             container<Msg>(row<Msg>(scrollable<Msg>(std::move(grid)).width(Fill).height(Fill),
                                     side_panel())
                                .spacing(10))
                 .height(FillPortion(4)),
             row<Msg>(small_button("Record", {50, 0}), small_button("Stream", {51, 0}),
                      horizontal_space(), text("Ready").size(12)))
      .spacing(8)
      .width(Fill)
      .height(Fill);
}

// Counts the node itself and everything below it; a leaf gives 1.
std::size_t count(const detail::Node& n) {
  std::size_t total = 1;
  for (auto& c : n.children) total += count(*c);
  return total;
}

struct Window {
  Window() : reconciler(&root, [](AnyMessage) {}) {
    root.resize(1500, 940);
    reconciler.update(view("1280×720 30p · 30 fps · 2.4 ms"));
    // The first update creates the widgets; clearing the counts here leaves only the work of later
    // updates in them.
    reconciler.reset_stats();
  }
  // Declared before the reconciler so that it is built first and destroyed last: the reconciler
  // needs its root to outlive it.
  QWidget root;
  Reconciler reconciler;
};

void BM_UnchangedRebuild(benchmark::State& state) {
  Window w;
  // The string must equal the one in Window's constructor, or the first pass would change a label.
  // view() runs inside the loop, so building the tree is timed too.
  for (auto _ : state) w.reconciler.update(view("1280×720 30p · 30 fps · 2.4 ms"));
  // Counted after the timed loop. An empty status still makes its text element, so the total is
  // the same.
  state.counters["elements"] = double(count(view("").node()));
  // The sum over all iterations since the reset, not a figure for one rebuild.
  state.counters["setter_calls"] = double(w.reconciler.stats().setter_calls);
}
BENCHMARK(BM_UnchangedRebuild)->Unit(benchmark::kMillisecond);

void BM_OneChangedLabel(benchmark::State& state) {
  Window w;
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    // Each label differs from the one before: tick 1 gives "29 fps · 2.1 ms", tick 2 gives "30 fps
    // · 2.2 ms".
    w.reconciler.update(view("1280×720 30p · " + std::to_string(tick % 2 ? 29 : 30) + " fps · 2." +
                             std::to_string(tick % 10) + " ms"));
  }
  state.counters["elements"] = double(count(view("").node()));
}
BENCHMARK(BM_OneChangedLabel)->Unit(benchmark::kMillisecond);

// Building the element tree alone, the part a view function costs.
void BM_BuildTreeOnly(benchmark::State& state) {
  // DoNotOptimize keeps the unused tree from being optimised away. The temporary dies within the
  // iteration, so freeing the tree is timed as well.
  for (auto _ : state) benchmark::DoNotOptimize(view("status"));
}
BENCHMARK(BM_BuildTreeOnly)->Unit(benchmark::kMillisecond);

}  // namespace
