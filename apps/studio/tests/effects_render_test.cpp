// Rendering an input for a tick: the memo, sub-mixes and layers down to depth 2, pictures
// kept from earlier ticks, the LUT cache and its one warning.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "effects_support.hpp"
#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/render.hpp"
#include "engine/effects/view.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::studio {
namespace {

using picture::Frame;
using picture::SharedFrame;

// Eight pixels each way, so the quarter and half width layer rectangles used below end on whole
// pixels: a width of 0.25 covers 2 columns.
SharedFrame solid(picture::PackedColor color) { return std::make_shared<const Frame>(Frame::solid(8, 8, color).value()); }

// Puts the four bytes together with the first one lowest, whatever the machine's byte order, so
// the result compares directly with a PackedColor: the bytes FF 00 00 FF give 0xFF0000FF, which is
// `red`.
std::uint32_t top_left(const SharedFrame& f) {
  return std::uint32_t(f->data[0]) | std::uint32_t(f->data[1]) << 8 | std::uint32_t(f->data[2]) << 16 |
         std::uint32_t(f->data[3]) << 24;
}

std::uint32_t top_right(const SharedFrame& f) {
  // For a width of 8 this is byte 28, where the last pixel of the top row starts.
  const std::size_t i = (std::size_t{f->width} - 1) * 4;
  return std::uint32_t(f->data[i]) | std::uint32_t(f->data[i + 1]) << 8 | std::uint32_t(f->data[i + 2]) << 16 |
         std::uint32_t(f->data[i + 3]) << 24;
}

// Holds the tables a render reads and the caches it fills, so a test can change one of them
// between two renders. Pointers are compared to learn whether the same picture was passed on,
// pixels to learn what was drawn.
class RenderInput : public zelvan::testing::TempEnv {
 protected:
  // Adds an input with a solid picture (none when `color` is 0) and returns its config.
  InputConfig& add(std::uint64_t id, const std::string& name, picture::PackedColor color = 0) {
    if (color != 0) frames[id] = solid(color);
    // An id already stored for the name is kept, so a later input with the same name is not found
    // by it.
    names.try_emplace(name, id);
    auto config = std::make_shared<InputConfig>();
    config->name = name;
    configs[id] = config;
    // The map holds the config as const, but the caller may still change it through this reference
    // while the map's entry stays. The pointer in the map does not change then; tests of an edit
    // between ticks put a new config into the map instead.
    return *config;
  }
  SharedFrame render(std::uint64_t id, std::uint8_t depth = 0) { return render_input(id, depth, tables); }
  // The memo is emptied, while the kept pictures are told that the tick is over and may outlive
  // it. Tests that call memo.clear() alone force a new lookup without ending the tick for `kept`.
  void next_tick() {
    memo.clear();
    kept.end_tick();
  }

  std::unordered_map<std::uint64_t, SharedFrame> frames;
  std::unordered_map<std::uint64_t, std::shared_ptr<const InputConfig>> configs;
  std::unordered_map<std::string, std::uint64_t> names;
  std::unordered_map<std::uint64_t, SharedFrame> memo;
  LutCache luts;
  RenderedPictures kept;
  std::shared_ptr<FramePool> pool = FramePool::make();
  std::unordered_map<std::uint64_t, Solid> solids;
  SolidPictures painted;
  // Must stay below the pool: members are initialized in the order of declaration, and `*pool` is
  // dereferenced here.
  RenderTables tables{frames, solids, configs, names, memo, luts, kept, *pool, painted};
};

constexpr picture::PackedColor red = 0xFF0000FF, green = 0xFF00FF00, blue = 0xFFFF0000;
const std::array<float, 4> whole{0, 0, 1, 1};

TEST_F(RenderInput, WithoutEffectsTheLatestPictureItselfIsPassedOn) {
  add(1, "cam", red);
  EXPECT_EQ(render(1), frames[1]);
  EXPECT_EQ(render(2), nullptr);  // no configuration
  add(3, "silent");
  EXPECT_EQ(render(3), nullptr);  // no picture
}

// Every combination of the five effects, rendered, against the effects run one after another
// on a copy of the input's picture; the input's own picture is never written.
TEST_F(RenderInput, EffectsRunInTheirOrderOnANewPicture) {
  const std::string lut_text = "LUT_3D_SIZE 2\n0.1 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n0.9 1 1\n";
  const auto lut_path = write("look.cube", lut_text);
  // Parsed from the same text as the file, so the expected pictures do not depend on the cache.
  // The first and last rows, 0.1 0 0 and 0.9 1 1, keep the LUT from being an identity, so leaving
  // it out would show.
  const LutLattice lattice(Lut::parse(lut_text).value());
  const Frame source = testing::random_picture(37, 23, 3);
  add(1, "cam").effects.lut = lut_path;
  frames[1] = std::make_shared<const Frame>(source);
  // The first render starts loading the LUT without waiting for it. Without the wait below, early
  // combinations could be rendered with the LUT left out.
  render(1);
  luts.wait_for_loads();
  // Each bit turns on one effect, so 13 = 1 + 4 + 8 means view, LUT and blur.
  for (int effects_on = 0; effects_on < 32; ++effects_on) {
    Effects effects;
    if (effects_on & 1) effects.view = View{2.0f, 0.3f, 0.6f, {}};
    if (effects_on & 2) effects.color = ColorCorrection{.enabled = true, .saturation = 1.3f, .gamma = 1.8f};
    if (effects_on & 4) effects.lut = lut_path;
    if (effects_on & 8) effects.blur = 3.0f;
    if (effects_on & 16) effects.chroma = ChromaKey{.enabled = true, .spill = 0.5f};
    auto config = std::make_shared<InputConfig>(*configs[1]);
    config->effects = effects;
    // A new config object, so the picture kept from the previous combination does not answer for
    // this one.
    configs[1] = config;
    next_tick();

    Frame want = source;
    if (effects_on & 1) view(source, effects.view, want);
    // Color correction and the LUT share one call, so bit 2 or bit 4 leads here. With 4 alone,
    // effects.color keeps its default `enabled = false` and the lattice is applied by itself.
    if (effects_on & 6) color(want, effects.color, effects_on & 4 ? &lattice : nullptr);
    if (const auto radius = blur_radius(effects.blur, want.width, want.height)) {
      Frame scratch = Frame::blank(want.width, want.height).value();
      blur(want, *radius, scratch);
    }
    if (effects_on & 16) chroma(want, effects.chroma);
    const SharedFrame got = render(1);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, want) << "effects " << effects_on;
  }
  EXPECT_EQ(*frames[1], source);
}

TEST_F(RenderInput, RendersEachInputOncePerTick) {
  add(1, "cam", red).effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
  const SharedFrame first = render(1);
  ASSERT_NE(first, frames[1]);
  EXPECT_EQ(top_left(first), 0xFFFFFFFF);
  frames[1] = solid(green);  // the memo answers, whatever changed since
  EXPECT_EQ(render(1), first);
  memo.clear();  // a new tick
  EXPECT_EQ(top_left(render(1)), 0xFFFFFFFF);
  // `first` is still held, so its address cannot be reused and a different pointer proves that a
  // new picture was made.
  EXPECT_NE(render(1), first);
}

TEST_F(RenderInput, SubMixShowsItsActiveSource) {
  add(1, "a", red);
  add(2, "b", green);
  auto& mix = add(3, "mix", blue);
  // Index 1 picks "b". Its picture is passed on by pointer, and the mix's own blue one is not
  // used.
  mix.submix = SubMix{{"a", "b"}, 1};
  EXPECT_EQ(render(3), frames[2]);
  memo.clear();
  // Out of range, unknown or itself: nothing to show.
  for (const SubMix& bad : {SubMix{{"a", "b"}, 2}, SubMix{{"nobody"}, 0}, SubMix{{"mix"}, 0}, SubMix{{}, 0}}) {
    mix.submix = bad;
    EXPECT_EQ(render(3), nullptr);
    memo.clear();
  }
}

TEST_F(RenderInput, SubMixesResolveDownToDepthTwo) {
  add(1, "a", red);
  add(2, "inner", green).submix = SubMix{{"a"}, 0};
  add(3, "outer", blue).submix = SubMix{{"inner"}, 0};
  add(4, "top", 0xFF808080).submix = SubMix{{"outer"}, 0};
  EXPECT_EQ(render(3), frames[1]);  // outer → inner (depth 1) → a
  // The memo's key is the id without the depth, so it is cleared to have `inner` resolved afresh,
  // this time at depth 2.
  memo.clear();
  EXPECT_EQ(render(4), frames[2]);  // top → outer → inner at depth 2: inner's own picture
  memo.clear();
  // A cycle ends at depth 2 as well.
  auto cycled = std::make_shared<InputConfig>(*configs[1]);
  cycled->submix = SubMix{{"outer"}, 0};
  configs[1] = cycled;
  EXPECT_EQ(render(1), frames[2]);  // a → outer → inner, taken at depth 2 as its own picture
}

TEST_F(RenderInput, DrawsAtMostFourLayersSkippingUnusableOnes) {
  auto& base = add(1, "base", red);
  add(2, "g", green);
  add(3, "b", blue);
  add(4, "silent");
  add(5, "late", 0xFFFFFFFF);
  add(6, "nobody", 0xFFFFFFFF);
  // Layers cover column pairs; the fifth and sixth are never looked at.
  const auto column = [](int i) { return std::array<float, 4>{float(i) * 0.25f, 0, 0.25f, 1}; };
  // Rectangles are x, y, width and height as fractions of the picture. A skipped layer still uses
  // up one of the four places: g, base, silent and b fill them. "nobody" has a white picture that
  // could be drawn, yet comes fifth, so the column at x = 6 stays red.
  base.layers = {{"g", column(0)},     {"base", column(1)},   {"silent", column(1)},
                 {"b", column(2)},     {"nobody", column(3)}, {"late", whole}};
  const SharedFrame out = render(1);
  const auto at = [&](std::uint32_t x) {
    const std::size_t i = std::size_t{x} * 4;
    return std::uint32_t(out->data[i]) | std::uint32_t(out->data[i + 1]) << 8 | std::uint32_t(out->data[i + 2]) << 16 |
           std::uint32_t(out->data[i + 3]) << 24;
  };
  EXPECT_EQ(at(0), green);
  EXPECT_EQ(at(2), red);  // itself, then an input without a picture: skipped
  EXPECT_EQ(at(4), blue);
  EXPECT_EQ(at(6), red);
  EXPECT_EQ(top_left(frames[1]), red);  // the input's own picture is untouched
}

TEST_F(RenderInput, LayersOfLayersStopAtDepthTwo) {
  add(1, "top", red).layers = {{"mid", whole}};
  add(2, "mid", green).layers = {{"deep", whole}};
  add(3, "deep", blue).layers = {{"top", whole}};
  EXPECT_EQ(top_left(render(1)), blue);  // mid draws deep; deep (depth 2) draws nothing
  // `deep` is reached at depth 2 and passes on its own picture without drawing `top`, which ends
  // the circle top, mid, deep, top.
  EXPECT_EQ(memo.at(3), frames[3]);
}

TEST_F(RenderInput, LayerNamesResolveToTheFirstInputOfThatName) {
  add(1, "base", red).layers = {{"twin", whole}};
  add(2, "twin", green);
  add(3, "twin", blue);  // a later input of the same name
  EXPECT_EQ(top_left(render(1)), green);
}

TEST_F(RenderInput, AnUnchangedInputShowsThePictureRenderedInAnEarlierTick) {
  add(1, "graded", red).effects.color = ColorCorrection{.enabled = true, .gain = {0, 1, 1}};
  add(2, "layered", green).layers = {{"graded", {0, 0, 0.5f, 1}}};
  add(3, "mix").submix = SubMix{{"graded"}, 0};
  add(4, "plain", blue);
  const SharedFrame graded = render(1), layered = render(2);
  ASSERT_EQ(top_left(graded), 0xFF000000);
  ASSERT_EQ(top_left(layered), 0xFF000000);
  // Several rounds, because a kept picture has to survive more than one end of a tick.
  for (int tick = 0; tick < 3; ++tick) {
    next_tick();
    EXPECT_EQ(render(2), layered);
    EXPECT_EQ(render(1), graded);
    EXPECT_EQ(render(3), graded);
    EXPECT_EQ(render(4), frames[4]);
  }
  // These are `graded` and `layered`. The mix passes on the picture of `graded`, and `plain`
  // passes on its own, so neither adds an entry.
  EXPECT_EQ(kept.size(), 2u) << "only what was rendered is kept";
}

// Whatever a rendered picture was made from changes: the next tick renders it again.
TEST_F(RenderInput, AnythingChangedRendersThePictureAgain) {
  // The layer covers the right half, so the right pixel shows the layer and the left one the input
  // itself, black in all cases because its red gain is 0. That holds for the new picture
  // 0xFF0000FE too, so there the pointer, not the color, tells that it was rendered again.
  const struct {
    const char* change;
    std::function<void()> make;
    std::uint32_t right;  // the top row's last pixel afterwards, where the layer is drawn
  } cases[] = {
      {"a new picture of the input", [this] { frames[1] = solid(0xFF0000FE); }, blue},
      {"a new picture of a layer", [this] { frames[2] = solid(green); }, green},
      {"an edit, even to the same settings",
       [this] { configs[1] = std::make_shared<InputConfig>(*configs[1]); }, blue},
      {"an edit of a layer's input",
       [this] {
         auto edited = std::make_shared<InputConfig>(*configs[2]);
         edited->effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
         configs[2] = edited;
       },
       0xFFFFFFFF},
      {"a layer's name taken by another input",
       [this] {
         add(3, "other", 0xFF808080);
         names["layer"] = 3;
       },
       0xFF808080},
      {"a layer's input removed",
       [this] {
         // The name still leads to id 2, which has no config now. The layer is skipped and the
         // input's own black reaches the right edge.
         configs.erase(2);
         frames.erase(2);
       },
       0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    next_tick();
    frames.clear(), configs.clear(), names.clear();
    auto& input = add(1, "input", red);
    input.effects.color = ColorCorrection{.enabled = true, .gain = {0, 1, 1}};
    input.layers = {{"layer", {0.5f, 0, 0.5f, 1}}};
    add(2, "layer", blue);
    const SharedFrame before = render(1);
    ASSERT_EQ(top_left(before), 0xFF000000);
    next_tick();
    // Makes sure the picture really was kept before the change; otherwise a different pointer
    // afterwards would prove nothing.
    ASSERT_EQ(render(1), before);
    c.make();
    next_tick();
    const SharedFrame after = render(1);
    EXPECT_NE(after, before);
    EXPECT_EQ(top_left(after), 0xFF000000);
    EXPECT_EQ(top_right(after), c.right);
  }
}

TEST_F(RenderInput, ARemovedInputLetsItsPictureGo) {
  add(1, "graded", red).effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
  // A weak pointer, so the test itself does not keep the picture alive and can see when the memo
  // and `kept` have both let go of it.
  std::weak_ptr<const Frame> rendered = render(1);
  next_tick();
  configs.erase(1);
  EXPECT_EQ(render(1), nullptr);
  next_tick();
  EXPECT_EQ(kept.size(), 0u);
  EXPECT_TRUE(rendered.expired());
  add(1, "graded", red).effects.color = ColorCorrection{.enabled = true, .brightness = 1.0f};
  EXPECT_EQ(top_left(render(1)), 0xFFFFFFFF);
}

// Listens to the effects logger through a ring buffer, so the tests can count what was logged and
// read its text. The sink is taken out again afterwards, or the logger would go on writing to it
// in later tests.
class LutWarnings : public RenderInput {
 protected:
  void SetUp() override {
    RenderInput::SetUp();
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    logger("zelvan_studio::engine::effects")->sinks().push_back(sink_);
  }
  void TearDown() override {
    auto& sinks = logger("zelvan_studio::engine::effects")->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    RenderInput::TearDown();
  }
  // Counts lines of every level. The buffer holds the last 16, so the count cannot rise above
  // that.
  std::size_t warnings() const { return sink_->last_formatted().size(); }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

TEST_F(LutWarnings, MissingFileWarnsOnceAndOtherEffectsStillApply) {
  const auto path = root() / "look.cube";
  auto& cam = add(1, "cam", 0xFF204060);
  cam.effects.lut = path;
  cam.effects.color = ColorCorrection{.enabled = true, .gain = {0, 1, 1}};
  // The color's red byte 0x60 is taken to 0 by the gain while green 0x40 and blue 0x20 stay, so
  // the correction works without the LUT.
  EXPECT_EQ(top_left(render(1)), 0xFF204000);
  luts.wait_for_loads();
  ASSERT_EQ(warnings(), 1u);
  EXPECT_NE(sink_->last_formatted()[0].find("LUT " + path.string() + ": "), std::string::npos);
  // Fixed later: the failure stays remembered for the thread's life, without a new warning.
  std::ofstream(path) << "LUT_3D_SIZE 2\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n";
  memo.clear();
  EXPECT_EQ(top_left(render(1)), 0xFF204000);
  luts.wait_for_loads();
  EXPECT_EQ(warnings(), 1u);
  // A new cache reads the file now, and uses it from the first render after the load.
  LutCache fresh;
  const RenderTables again{frames, solids, configs, names, memo, fresh, kept, *pool, painted};
  memo.clear();
  EXPECT_EQ(top_left(render_input(1, 0, again)), 0xFF204000);  // still loading: left out
  fresh.wait_for_loads();
  memo.clear();
  // All eight entries of the LUT are white, so whatever color goes in, white comes out.
  EXPECT_EQ(top_left(render_input(1, 0, again)), 0xFFFFFFFF);
  EXPECT_EQ(fresh.size(), 1u);
  EXPECT_EQ(warnings(), 1u);
}

TEST_F(LutWarnings, AFileIsParsedOncePerPath) {
  // A size of 3 calls for 3 × 3 × 3 = 27 rows and the file has one, so the parser refuses it.
  const auto path = write("bad.cube", "LUT_3D_SIZE 3\n0 0 0\n");
  add(1, "a", red).effects.lut = path;
  add(2, "b", green).effects.lut = path;
  render(1);
  render(2);
  luts.wait_for_loads();
  memo.clear();
  render(1);
  render(2);
  EXPECT_EQ(luts.size(), 1u);
  EXPECT_EQ(warnings(), 1u);
  EXPECT_NE(sink_->last_formatted()[0].find("not a 3D .cube LUT"), std::string::npos);
  EXPECT_EQ(top_left(memo.at(2)), green);  // copied, without the LUT
}

// Files the LUT reader refuses at once, whatever waits behind them: the effect is left out and
// the reason warned once.
TEST_F(LutWarnings, FilesThatAreNoLutAreRefusedWithoutWaiting) {
  const auto fifo = root() / "pipe.cube";
  // Opening a pipe for reading normally blocks until a writer comes, so a plain open would leave
  // wait_for_loads() hanging.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer ever opens it
  const auto huge = root() / "huge.cube";
  // One byte over the limit, made by extending an empty file.
  std::filesystem::resize_file(write("huge.cube", ""), max_lut_file_bytes + 1);
  const struct {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {
      {fifo, "not a regular file"}, {huge, "the file is too large to be a LUT"}, {root(), "Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // The sink is shared by all cases, so each is measured from the count before it. Three ticks
    // may add one line in total, since the cache remembers the failure.
    const std::size_t before = warnings();
    LutCache cache;
    const RenderTables tables_of_case{frames, solids, configs, names, memo, cache, kept, *pool, painted};
    frames.clear();
    configs.clear();
    add(1, "cam", red).effects.lut = c.path;
    for (int tick = 0; tick < 3; ++tick) {
      memo.clear();
      EXPECT_EQ(top_left(render_input(1, 0, tables_of_case)), red);
      cache.wait_for_loads();
    }
    const auto logged = sink_->last_formatted();
    ASSERT_EQ(logged.size(), before + 1);
    EXPECT_NE(logged.back().find("LUT " + c.path.string() + ": " + c.reason), std::string::npos)
        << logged.back();
  }
}

}  // namespace
}  // namespace zelvan::studio
