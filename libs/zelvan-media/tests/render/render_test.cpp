// The renderer: motion of every animation kind at fixed points, box scaling, the sprite key and
// cache limit, redraw decisions, and running on several threads at once.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cmath>
#include <thread>

#include "../../src/template/render_parts.hpp"
#include "render/support.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/media/presets.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/ticker.hpp"

namespace zelvan::media {
namespace {

using render_testing::alpha_at;
using render_testing::opaque_columns;
using render_testing::rect_layer;

constexpr std::int64_t fixed_now = 1'700'000'000'000;

// The first member is the time since take-in and the second the time since take-out, both in
// seconds. An absent exit time means the layers are not leaving.
Timeline entering(float s) { return Timeline{s, std::nullopt, fixed_now}; }
Timeline leaving(float s) { return Timeline{std::nullopt, s, fixed_now}; }
Timeline at_rest() { return Timeline{std::nullopt, std::nullopt, fixed_now}; }

Template with_layers(std::vector<Layer> layers) {
  Template t;
  t.layers = std::move(layers);
  return t;
}

// A function that returns a value cannot use a fatal gtest assertion, so a failed render is
// recorded and an empty frame comes back. Such a frame has no bytes, so do not probe its pixels.
// Field values are left empty.
picture::Frame draw(const Template& t, const Timeline& at, std::uint32_t w = 1920, std::uint32_t h = 1080) {
  auto frame = render_timeline(t, {}, w, h, at);
  EXPECT_TRUE(frame.ok());
  return frame.ok() ? std::move(frame).value() : picture::Frame{};
}

TEST(Render, NoVisibleLayersGivesTransparentFrame) {
  Layer hidden = rect_layer({0, 0, 1920, 1080});
  hidden.visible = false;
  const picture::Frame frame = draw(with_layers({hidden}), at_rest(), 64, 36);
  EXPECT_EQ(frame.width, 64u);
  EXPECT_EQ(frame.height, 36u);
  EXPECT_EQ(frame, *picture::Frame::blank(64, 36));
}

struct OpacityCase {
  const char* name;
  Anim in;
  Anim out;
  Timeline at;
  std::uint8_t alpha;
};

class FadeAndDelay : public testing::TestWithParam<OpacityCase> {};

// The canvas is a tenth of the design size, so the box covers all of it and the probe at (96, 54)
// reads the layer's opacity with no edge effects.
TEST_P(FadeAndDelay, CentreAlpha) {
  const OpacityCase& c = GetParam();
  Layer layer = rect_layer({0, 0, 1920, 1080});
  layer.anim_in = c.in;
  layer.anim_out = c.out;
  EXPECT_EQ(alpha_at(draw(with_layers({layer}), c.at, 192, 108), 96, 54), c.alpha);
}

constexpr Anim fade{AnimKind::Fade, 0.5f, 0};
// The 0.5 s duration is set to show that it has no influence: this kind switches at the delay
// alone, hidden at 0.99 s and fully shown at 1 s.
constexpr Anim none_after(float delay) { return Anim{AnimKind::None, 0.5f, delay}; }

INSTANTIATE_TEST_SUITE_P(
    Motion, FadeAndDelay,
    testing::Values(OpacityCase{"FadeInAtZero", fade, fade, entering(0), 0},
                    OpacityCase{"FadeInQuarter", fade, fade, entering(0.25f), 223},
                    OpacityCase{"FadeInDone", fade, fade, entering(0.5f), 255},
                    OpacityCase{"FadeInLongAfter", fade, fade, entering(100), 255},
                    OpacityCase{"FadeOutQuarter", fade, fade, leaving(0.25f), 223},
                    OpacityCase{"FadeOutDone", fade, fade, leaving(0.5f), 0},
                    OpacityCase{"AtRestShown", fade, fade, at_rest(), 255},
                    OpacityCase{"NoneInBeforeDelay", none_after(1), fade, entering(0.99f), 0},
                    OpacityCase{"NoneInAtDelay", none_after(1), fade, entering(1), 255},
                    OpacityCase{"NoneOutBeforeDelay", fade, none_after(0.3f), leaving(0.29f), 255},
                    OpacityCase{"NoneOutAtDelay", fade, none_after(0.3f), leaving(0.3f), 0},
                    OpacityCase{"OutIgnoresIn", none_after(5), fade, Timeline{0, 0.25f, fixed_now}, 223},
                    OpacityCase{"ScaleHalfOpacity", Anim{AnimKind::Scale, 1, 0}, fade, entering(0.25f), 128}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Render, ScaleShrinksAboutTheBoxCentre) {
  // L = 0.25: e = 1 − 0.75³ = 0.578125; the 400-pixel box becomes 231 pixels about x = 960.
  Layer layer = rect_layer({760, 0, 400, 1080});
  layer.anim_in = Anim{AnimKind::Scale, 1, 0};
  // The threshold is 1 because a scaling layer is also partly transparent at this moment. Asking
  // for 255 would match no column and return −1 for both ends.
  const auto [first, end] = opaque_columns(draw(with_layers({layer}), entering(0.25f)), 540, 1);
  EXPECT_EQ(end - first, 231);
  // An odd width of 231 cannot be centred on 960 in whole pixels, so the midpoint may be half a
  // pixel off.
  EXPECT_NEAR((first + end) * 0.5, 960.0, 1.0);
}

TEST(Render, SlideLeftMovesByTheEasedRest) {
  // L = 0.5: r = 0.125, dx = −(100 + 200) × 0.125 = −37.5, drawn from round(62.5) = 63.
  Layer layer = rect_layer({100, 0, 200, 1080});
  layer.anim_in = Anim{AnimKind::SlideLeft, 0.5f, 0};
  // A slide keeps full opacity, so the threshold can be 255 here.
  const auto [first, end] = opaque_columns(draw(with_layers({layer}), entering(0.25f)), 540, 255);
  EXPECT_EQ(first, 63);
  EXPECT_EQ(end, 263);
}

TEST(Render, SlidesAndWipes) {
  struct Case {
    AnimKind kind;
    std::pair<int, int> columns;  // opaque columns on row 540 at L = 0.5 of a 200-wide box at 800
  };
  // e = 0.875, r = 0.125.
  const Case cases[] = {
      {AnimKind::SlideRight, {940, 1140}},  // dx = (1920 − 800) × 0.125 = 140
      {AnimKind::SlideTop, {800, 1000}},
      {AnimKind::WipeLeft, {800, 975}},   // right = 0.875
      {AnimKind::WipeRight, {825, 1000}},  // left = 0.125
  };
  // Row 540 works for each case because the box is as tall as the canvas. The slide from the top
  // shifts it by −1080 × 0.125 = −135 rows, which still leaves row 540 covered and the columns
  // unchanged.
  for (const Case& c : cases) {
    Layer layer = rect_layer({800, 0, 200, 1080});
    layer.anim_in = Anim{c.kind, 0.5f, 0};
    const picture::Frame frame = draw(with_layers({layer}), entering(0.25f));
    EXPECT_EQ(opaque_columns(frame, 540, 255), c.columns) << static_cast<int>(c.kind);
  }
  // A wipe from the top moves a horizontal edge, which column probes cannot see, so this case
  // reads two rows instead. The edge lies at 400 + 0.875 × 200 = 575, making row 574 the last one
  // drawn.
  Layer top = rect_layer({0, 400, 1920, 200});
  top.anim_in = Anim{AnimKind::WipeTop, 0.5f, 0};
  const picture::Frame frame = draw(with_layers({top}), entering(0.25f));
  EXPECT_EQ(alpha_at(frame, 10, 574), 255);  // bottom = 0.875 of 200 rows
  EXPECT_EQ(alpha_at(frame, 10, 575), 0);
}

// Output is half the design size, so columns 100 to 300 become 50 to 150 and rows 50 to 150 become
// 25 to 75. The far edges are exclusive, hence alpha 0 on row 75.
TEST(Render, DesignBoxScalesToOutput) {
  const picture::Frame frame = draw(with_layers({rect_layer({100, 50, 200, 100})}), at_rest(), 960, 540);
  EXPECT_EQ(opaque_columns(frame, 50, 255), (std::pair<int, int>{50, 150}));
  EXPECT_EQ(alpha_at(frame, 60, 24), 0);
  EXPECT_EQ(alpha_at(frame, 60, 25), 255);
  EXPECT_EQ(alpha_at(frame, 60, 74), 255);
  EXPECT_EQ(alpha_at(frame, 60, 75), 0);
}

TEST(Render, NearlyTransparentAndOffscreenDrawNothing) {
  Layer faint = rect_layer({0, 0, 1920, 1080});
  faint.anim_in = Anim{AnimKind::Fade, 100, 0};  // e ≈ 0.0015 at 0.05 s: byte rounds to 0
  // At 96 pixels wide the scale is 0.05, which puts this box at column 250 and row 250, outside
  // the 96 by 54 canvas.
  Layer away = rect_layer({5000, 5000, 100, 100});
  EXPECT_EQ(draw(with_layers({faint, away}), entering(0.05f), 96, 54), *picture::Frame::blank(96, 54));
}

// The box is 0.2 pixels wide at this output size, and L = 0.01 eases to about 0.03, leaving
// roughly 0.006 pixels. The result must be a blank frame and not a failed render.
TEST(Render, ScaleBelowOnePixelSkipsTheLayer) {
  Layer layer = rect_layer({960, 540, 2, 2});
  layer.anim_in = Anim{AnimKind::Scale, 1, 0};
  EXPECT_EQ(draw(with_layers({layer}), entering(0.01f), 192, 108), *picture::Frame::blank(192, 108));
}

// Name, visibility and animation stay out of the key, so a layer keeps its key while it moves or
// fades. Whatever changes the drawn shape must go into it, or a cache lookup would return a
// picture of the old shape.
TEST(SpriteKey, CoversShapeAndNothingElse) {
  const Layer base = rect_layer({1, 2, 3, 4});
  const std::uint64_t key = sprite_key(base, "text", 1920, 1080);
  Layer renamed = base;
  renamed.name = "other";
  renamed.visible = false;
  renamed.anim_in = Anim{AnimKind::Scale, 3, 1};
  renamed.anim_out = Anim{AnimKind::WipeTop, 2, 0};
  EXPECT_EQ(sprite_key(renamed, "text", 1920, 1080), key);

  Layer moved = base;
  moved.bounds.w = 3.5f;
  Layer recoloured = base;
  // Flipping the lowest bit of red is the smallest colour change there is, and it must already
  // give another key.
  std::get<kind::Rect>(recoloured.kind).color[0] ^= 1;
  EXPECT_NE(sprite_key(moved, "text", 1920, 1080), key);
  EXPECT_NE(sprite_key(recoloured, "text", 1920, 1080), key);
  EXPECT_NE(sprite_key(base, "texT", 1920, 1080), key);
  // The output size counts on both axes, even for one pixel, because the shape is drawn at output
  // scale.
  EXPECT_NE(sprite_key(base, "text", 1920, 1081), key);
  EXPECT_NE(sprite_key(base, "text", 1921, 1080), key);
  // An image path that cannot be written as JSON still gets a key.
  Layer image;
  // The byte 0xff is never valid in UTF-8, which JSON text requires. Computing the key must
  // neither throw nor vary between two calls.
  image.kind = kind::Image{std::filesystem::path(std::string("/tmp/\xff.png")), 1, ""};
  EXPECT_EQ(sprite_key(image, "x", 1, 1), sprite_key(image, "x", 1, 1));
}

// The cache is shared, so its size at the start depends on which tests ran before. Five hundred
// distinct shapes are enough to reach the limit from any starting size, and to climb back to 401
// if the first insert empties it.
TEST(SpriteCache, EmptiedWhenAnInsertFindsItFull) {
  ClearingCache<picture::Sprite>& cache = sprites_cache();
  std::size_t largest = 0;
  bool emptied_at_limit = false;
  for (int i = 0; i < 500; ++i) {
    const std::size_t before = cache.size();
    // Heights differ by 1/64, which a float holds exactly here, so each round asks for a new key.
    // The box stays about 4 pixels wide and cheap to draw.
    ASSERT_TRUE(layer_sprite(rect_layer({0, 0, 4, 4 + static_cast<float>(i) / 64}), {}, at_rest(), 1920, 1080));
    const std::size_t after = cache.size();
    largest = std::max(largest, after);
    // The size can shrink only by emptying. The insert that finds 401 entries clears them and then
    // adds its own, which leaves 1.
    if (after < before) {
      EXPECT_EQ(before, 401u);
      EXPECT_EQ(after, 1u);
      emptied_at_limit = true;
    }
  }
  EXPECT_EQ(largest, 401u);
  EXPECT_TRUE(emptied_at_limit);
}

TEST(StripCache, HoldsAtMost33) {
  ClearingCache<Strip> cache(32);
  // The limit is tested before adding: the insert that finds 32 entries still adds a 33rd, and the
  // next one finds 33, clears and leaves 1.
  for (std::uint64_t key = 0; key < 33; ++key) cache.insert(key, Strip{});
  EXPECT_EQ(cache.size(), 33u);
  cache.insert(33, Strip{});
  EXPECT_EQ(cache.size(), 1u);
  // Inserting a key that is already present replaces its entry, so the size stays at 1.
  cache.insert(33, Strip{});
  EXPECT_EQ(cache.size(), 1u);
}

// The fade ends at 0.2 + 0.5 = 0.7 s. The layer of kind None counts its delay only, giving 1.0 and
// not 1.5, and the hidden 3 s fade is ignored, so the longest is 1.0.
TEST(Timing, InDurationOfVisibleLayers) {
  Layer faded = rect_layer({0, 0, 1, 1});
  faded.anim_in = Anim{AnimKind::Fade, 0.5f, 0.2f};
  Layer delayed = rect_layer({0, 0, 1, 1});
  delayed.anim_in = Anim{AnimKind::None, 0.5f, 1.0f};
  Layer hidden = rect_layer({0, 0, 1, 1});
  hidden.anim_in = Anim{AnimKind::Fade, 3, 0};
  hidden.visible = false;
  EXPECT_FLOAT_EQ(with_layers({faded, delayed, hidden}).in_duration(), 1.0f);
  EXPECT_FLOAT_EQ(with_layers({hidden}).in_duration(), 0.0f);
  Layer negative = rect_layer({0, 0, 1, 1});
  // Negative times count as zero and do not give a negative duration.
  negative.anim_in = Anim{AnimKind::Fade, -2, -1};
  EXPECT_FLOAT_EQ(with_layers({negative}).in_duration(), 0.0f);
}

TEST(Timing, NeedsRedraw) {
  Layer faded = rect_layer({0, 0, 1, 1});
  faded.anim_in = Anim{AnimKind::Fade, 0.5f, 0};
  faded.anim_out = Anim{AnimKind::Fade, 0.5f, 0};
  Layer ticker;
  ticker.kind = kind::Ticker{};
  const Template still = with_layers({faded});
  const Template moving = with_layers({faded, ticker});
  const std::optional<float> none;
  EXPECT_FALSE(still.needs_redraw(none, none));
  EXPECT_TRUE(moving.needs_redraw(none, none));
  EXPECT_TRUE(still.needs_redraw(0.4f, none));
  // The end is exclusive: at exactly 0.5 s the fade is complete and the last picture can stand.
  EXPECT_FALSE(still.needs_redraw(0.5f, none));
  EXPECT_TRUE(moving.needs_redraw(50.0f, none));
  EXPECT_TRUE(moving.needs_redraw(50.0f, 0.4f));
  EXPECT_FALSE(moving.needs_redraw(50.0f, 0.5f));  // leaving: tickers do not count
  // `moving` holds its own copy of the layer, so this change reaches only the template built on
  // the next line.
  ticker.visible = false;
  EXPECT_FALSE(with_layers({faded, ticker}).needs_redraw(none, none));
}

TEST(Render, ManyThreadsGiveTheSameBytes) {
  std::vector<Template> templates;
  for (auto& [key, preset] : presets()) templates.push_back(std::move(preset));
  const Timeline points[] = {entering(0.1f), entering(0.3f), entering(5), leaving(0.2f), at_rest()};
  // The reference frames are drawn on this thread before any other starts, templates outside and
  // points inside. The workers must loop in the same order, since they find the expected frame by
  // a running index.
  std::vector<picture::Frame> expected;
  for (const Template& t : templates)
    for (const Timeline& at : points) expected.push_back(draw(t, at, 480, 270));

  // Each thread writes its own element, and the vector never grows while they run, so the counters
  // need no lock.
  std::vector<int> mismatches(6, 0);
  std::vector<std::thread> threads;
  for (std::size_t n = 0; n < mismatches.size(); ++n) {
    // `n` is captured by value because the loop changes it while threads run. The rest is captured
    // by reference and must outlive the threads, which the joins below ensure.
    threads.emplace_back([&, n] {
      for (int round = 0; round < 3; ++round) {
        std::size_t i = 0;
        for (const Template& t : templates) {
          for (const Timeline& at : points) {
            auto frame = render_timeline(t, {}, 480, 270, at);
            if (!frame.ok() || *frame != expected[i]) ++mismatches[n];
            ++i;
          }
        }
      }
    });
  }
  // Joining first makes the counters' final values visible to this thread, which alone reports
  // them.
  for (std::thread& t : threads) t.join();
  for (std::size_t n = 0; n < mismatches.size(); ++n) EXPECT_EQ(mismatches[n], 0) << "thread " << n;
}

// Opaque white text lets the tests judge it by alpha alone. Speed and separator keep their
// defaults.
Layer ticker_layer(Box2 box, TickerDirection direction) {
  kind::Ticker ticker;
  ticker.text = "Alpha | Beta";
  ticker.size = 40;
  ticker.color = {255, 255, 255, 255};
  ticker.direction = direction;
  Layer layer;
  layer.bounds = box;
  layer.kind = ticker;
  return layer;
}

TEST(TickerSprite, AtRestStartsAtTheLeftEdgeAndAtTakeInShowsNothing) {
  const Layer layer = ticker_layer({200, 500, 1000, 80}, TickerDirection::Left);
  const picture::Frame rest = draw(with_layers({layer}), at_rest());
  const auto [first, end] = opaque_columns(rest, 540, 128);
  EXPECT_GE(first, 200);
  EXPECT_LT(first, 215);  // the first glyph's side bearing at most
  EXPECT_LE(end, 1200);
  // At take-in the first copy starts just outside the right edge of the box, so the frame is still
  // blank. One second later part of it has moved in.
  EXPECT_EQ(draw(with_layers({layer}), entering(0)), *picture::Frame::blank(1920, 1080));
  EXPECT_NE(draw(with_layers({layer}), entering(1)), *picture::Frame::blank(1920, 1080));
}

TEST(TickerSprite, ADayLaterTheSamePlaceLooksTheSame) {
  // A whole number of strip periods after 10 s, about a day later, the copies stand exactly
  // where they stood: the travel keeps sub-pixel precision however long the ticker runs.
  const Layer layer = ticker_layer({200, 500, 1000, 80}, TickerDirection::Left);
  const auto& ticker = std::get<kind::Ticker>(layer.kind);
  const auto strip = ticker_strip(ticker.text, ticker, 1.0f);
  ASSERT_TRUE(strip);
  const double period = static_cast<double>(strip->advance) / ticker.speed;
  // Rounding to a whole number of periods puts the strip copies back where they stood at 10 s.
  const double later = 10.0 + std::round(86'400.0 / period) * period;
  const Timeline first{10.0, std::nullopt, fixed_now};
  const Timeline next_day{later, std::nullopt, fixed_now};
  const auto a = layer_sprite(layer, {}, first, 1920, 1080);
  const auto b = layer_sprite(layer, {}, next_day, 1920, 1080);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a->frame, *b->frame);
  // A thirtieth of a second later the picture must differ, otherwise a ticker that had stopped
  // would pass the comparison above.
  const Timeline a_frame_on{later + 1.0 / 30, std::nullopt, fixed_now};
  EXPECT_NE(*layer_sprite(layer, {}, a_frame_on, 1920, 1080)->frame, *b->frame);
}

TEST(TickerSprite, WideBoxIsCutToTheOutput) {
  // A box a million design pixels wide: only the output's columns are allocated and drawn.
  const Layer huge = ticker_layer({-500'000, 500, 1'000'000, 80}, TickerDirection::Left);
  // After three seconds of travel the strip has entered at the box's far right edge, yet the
  // sprite must start at output column 0 and not at the box's own left edge.
  const auto sprite = layer_sprite(huge, {}, entering(3), 1920, 1080);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->x, 0);
  EXPECT_EQ(sprite->frame->width, 1920u);
  // A slide-in needs the columns it will slide across.
  Layer sliding = ticker_layer({100, 500, 800, 80}, TickerDirection::Left);
  sliding.anim_in = Anim{AnimKind::SlideRight, 0.5f, 0};
  EXPECT_EQ(layer_sprite(sliding, {}, entering(3), 1920, 1080)->frame->width, 800u);
}

TEST(ClockLayer, DrawsTheFieldState) {
  Layer layer;
  layer.bounds = {0, 0, 1920, 1080};
  kind::Clock clock;
  clock.field = "timer";
  clock.size = 80;
  clock.color = {255, 255, 255, 255};
  layer.kind = clock;
  const Template t = with_layers({layer});
  ClockState ninety;
  ninety.duration = 90'000;
  // The state travels as text in the field values, under the name the clock has in `field`. The
  // 90'000 ms read as 01:30.
  const auto with_state = render_timeline(t, {{"timer", ninety.to_value()}}, 480, 270, at_rest());
  const auto garbage = render_timeline(t, {{"timer", "{nonsense"}}, 480, 270, at_rest());
  const auto absent = render_timeline(t, {}, 480, 270, at_rest());
  EXPECT_NE(*with_state, *absent);  // 01:30 against 05:00
  EXPECT_EQ(*garbage, *absent);     // an unreadable state is the default one
  clock.format = "";
  // Assigning to `kind` copies the clock, so the emptied format has no effect until it is assigned
  // again. With no text to draw, the frame is blank.
  layer.kind = clock;
  EXPECT_EQ(*render_timeline(with_layers({layer}), {}, 48, 27, at_rest()), *picture::Frame::blank(48, 27));
}

// Seventy opaque full-canvas boxes of distinct colours composite 70 canvases: the first 64 fit
// the budget, so the 64th colour is on top and the renderer warns once however often it draws.
TEST(Render, LayersPastTheCompositeBudgetAreNotDrawnAndTheWarningComesOnce) {
  // Sixteen slots leave room for repeated warnings, so a second one would be kept and counted
  // below.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
  const auto log = logger("zelvan_media::render");
  // The logger is shared with the renderer, so the sink must come off again after the draws.
  // Nothing in between returns early, and `pop_back` relies on this sink still being the last.
  log->sinks().push_back(sink);
  Template t;
  t.name = "stack";
  for (int i = 0; i < 70; ++i) {
    Layer box = rect_layer({0, 0, 1920, 1080});
    // Red rises and green falls with the index, so the top colour tells which layer was drawn
    // last. The 64th has i = 63, giving red 64 and green 137.
    box.kind = kind::Rect{{static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(200 - i), 7, 255},
                          0, std::nullopt, 0, opaque_black, false};
    t.layers.push_back(box);
  }
  for (int pass = 0; pass < 3; ++pass) {
    const picture::Frame frame = draw(t, at_rest(), 64, 36);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{32u, 18u}, std::pair{63u, 35u}}) {
      const std::uint8_t* px = &frame.data[(std::size_t{y} * frame.width + x) * 4];
      EXPECT_EQ(px[0], 64);
      EXPECT_EQ(px[1], 200 - 63);
      EXPECT_EQ(px[3], 255);
    }
  }
  log->sinks().pop_back();
  const auto said = sink->last_formatted();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("\"stack\""), std::string::npos) << said[0];
  // Layers are counted from 1 in the message, and 65 is the first one past the budget.
  EXPECT_NE(said[0].find("number 65"), std::string::npos) << said[0];
}

// The other side of the limit: exactly 64 canvases still fit. The first byte is the red of the top
// left pixel, and 64 can only come from the last box.
TEST(Render, SixtyFourFullCanvasesAreAllDrawn) {
  Template t;
  for (int i = 0; i < 64; ++i) {
    Layer box = rect_layer({0, 0, 1920, 1080});
    box.kind = kind::Rect{{static_cast<std::uint8_t>(i + 1), 0, 0, 255}, 0, std::nullopt, 0, opaque_black, false};
    t.layers.push_back(box);
  }
  EXPECT_EQ(draw(t, at_rest(), 64, 36).data[0], 64);
}

}  // namespace
}  // namespace zelvan::media
