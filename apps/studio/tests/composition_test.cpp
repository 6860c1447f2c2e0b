// The program and multiview pictures, composed from a tick's working set built by hand.
#include "engine/composition.hpp"

#include <gtest/gtest.h>

#include "engine/telestrator.hpp"
#include "zelvan/studio/testing/fake_media.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using picture::Frame;
using picture::PackedColor;
using picture::SharedFrame;

// Colours are packed with red in the lowest byte and alpha in the highest, so 0xff0000ff is opaque
// red and 0xffff0000 opaque blue.
constexpr PackedColor black = 0xff000000;
constexpr PackedColor red = 0xff0000ff;
constexpr PackedColor blue = 0xffff0000;
constexpr PackedColor white = 0xffffffff;

// Builds the packed colour from the four bytes in memory, red first, so the result doesn't depend
// on the machine's byte order. The top byte is widened before the shift to keep it out of an int's
// sign bit.
PackedColor pixel(const Frame& frame, std::uint32_t x, std::uint32_t y) {
  const auto* p = frame.data.data() + (std::size_t(y) * frame.width + x) * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (PackedColor(p[3]) << 24);
}

SharedFrame solid(std::uint32_t width, std::uint32_t height, PackedColor color) {
  return std::make_shared<const Frame>(Frame::solid(width, height, color).value());
}

// Every column its own red level (4 × x) and every row its own green level, blue = `tag`, so a
// pixel tells which picture and which place it came from.
SharedFrame ramp(std::uint32_t width, std::uint32_t height, std::uint8_t tag) {
  // The levels wrap at 256, so columns are distinct up to a width of 64: column 63 has red 252,
  // and column 64 would start again at 0.
  Frame frame = Frame::blank(width, height).value();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      auto* p = frame.data.data() + (std::size_t(y) * width + x) * 4;
      p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 4), p[2] = tag, p[3] = 255;
    }
  return std::make_shared<const Frame>(std::move(frame));
}

// Holds what one tick hands to the composer: a working set filled by hand, the shared state and a
// black picture of the canvas size. Tests set the snapshot directly, then compare the composed
// canvas with one computed through Frame's own operations or with single pixels.
class Composition : public ::testing::Test {
 protected:
  explicit Composition(VideoSettings video = {64, 36, 30}) : shared(video, clock.clock()) {
    black_frame = solid(shared.width, shared.height, black);
  }

  // Registers an input the way a tick would: its place in the order, its picture and its config.
  // The order of calls matters in the multiview, whose tiles follow work.ids.
  void show(std::uint64_t id, SharedFrame frame, OverlayPosition position = OverlayPosition::Full) {
    work.ids.push_back(id);
    work.frames[id] = std::move(frame);
    InputConfig config;
    config.overlay_position = position;
    work.configs[id] = std::make_shared<const InputConfig>(config);
  }
  // A transition from input 1 to input 2 that has run `t` of its 1 s.
  void transition(TransitionKind kind, float t) {
    // The start is set back instead of moving the clock forward: with t = 0.25 it lies 250 ms
    // before now, a quarter of the one-second duration.
    work.snapshot.transition =
        Transition{1, clock.now() - std::chrono::nanoseconds(std::int64_t(t * 1e9f)), 1s, 2, kind};
  }
  Frame program() {
    // Whatever the canvas held before is painted over.
    Frame canvas = Frame::solid(shared.width, shared.height, 0x12345678).value();
    compose_program(canvas, work, shared, black_frame, clock.now());
    return canvas;
  }

  // Has to be declared before shared, which is built from it; members are initialised in the order
  // of their declaration.
  ManualClock clock;
  Shared shared;
  SharedFrame black_frame;
  TickWork work;
};

// Gives inputs 1 and 2 pictures of the canvas size that differ in every pixel by their blue level,
// 10 against 20, so each result pixel shows its source and its original place.
class Transitions : public Composition {
 protected:
  void SetUp() override {
    a = ramp(64, 36, 10);
    b = ramp(64, 36, 20);
    show(1, a);
    show(2, b);
  }
  SharedFrame a, b;
};

// While a transition is running, Cut is composed just like Fade. The whole canvas has to equal a
// single dissolve, so an extra blending step with its own rounding would fail here.
TEST_F(Transitions, CutAndFadeDissolveTowardTheIncomingPicture) {
  Frame expected = *a;
  expected.dissolve(*b, 0.25f);
  for (const auto kind : {TransitionKind::Cut, TransitionKind::Fade}) {
    transition(kind, 0.25f);
    EXPECT_EQ(program(), expected);
  }
}

// Half of 64 columns is 32: column 31 is the last of the incoming picture and 32 the first of the
// old one. Both are read at their own position, as a wipe uncovers and doesn't move the pictures.
TEST_F(Transitions, WipeShowsTheIncomingPictureFromTheLeftEdge) {
  transition(TransitionKind::Wipe, 0.5f);
  const Frame canvas = program();
  for (std::uint32_t y : {0u, 35u}) {
    EXPECT_EQ(pixel(canvas, 31, y), pixel(*b, 31, y));
    EXPECT_EQ(pixel(canvas, 32, y), pixel(*a, 32, y));
  }
}

// Unlike the wipe, both pictures travel: each has moved 32 columns to the left, so canvas column 0
// shows column 32 of a, and canvas column 32 shows column 0 of b.
TEST_F(Transitions, SlideAtHalfwayShowsTheRightHalfOfAThenTheLeftHalfOfB) {
  transition(TransitionKind::Slide, 0.5f);
  const Frame canvas = program();
  for (std::uint32_t y : {0u, 17u, 35u})
    for (std::uint32_t x = 0; x < 32; ++x) {
      EXPECT_EQ(pixel(canvas, x, y), pixel(*a, x + 32, y)) << x << "," << y;
      EXPECT_EQ(pixel(canvas, x + 32, y), pixel(*b, x, y)) << x + 32 << "," << y;
    }
}

// Both ends have to match to the byte; any remainder of the other picture would show as a jump
// when the transition starts or ends.
TEST_F(Transitions, ZoomStartsInvisibleAndEndsCoveringTheFrame) {
  transition(TransitionKind::Zoom, 0.0f);
  EXPECT_EQ(program(), *a);
  transition(TransitionKind::Zoom, 1.0f);
  EXPECT_EQ(program(), *b);
}

// The opening is 0.5 × 64 = 32 columns wide around the middle, so columns 16 to 47 show b. Neither
// picture moves.
TEST_F(Transitions, BarnDoorAtHalfwayOpensTheMiddleHalfOfEveryRow) {
  transition(TransitionKind::BarnDoor, 0.5f);
  const Frame canvas = program();
  for (std::uint32_t y = 0; y < 36; ++y)
    for (std::uint32_t x = 0; x < 64; ++x)
      ASSERT_EQ(pixel(canvas, x, y), pixel(x >= 16 && x < 48 ? *b : *a, x, y)) << x << "," << y;
}

// A transition may start with nothing on program; its outgoing side is then the black frame, not
// whatever the canvas held.
TEST_F(Transitions, AbsentFromFadesFromBlack) {
  transition(TransitionKind::Fade, 0.5f);
  work.snapshot.transition->from.reset();
  Frame expected = *black_frame;
  expected.dissolve(*b, 0.5f);
  EXPECT_EQ(program(), expected);
}

TEST_F(Composition, ProgramOfAnotherSizeIsStretchedOverOpaqueBlack) {
  show(1, solid(16, 9, red));
  work.snapshot.program = 1;
  EXPECT_EQ(program(), *solid(64, 36, red));
  work.snapshot.program = 99;  // unknown: black
  EXPECT_EQ(program(), *black_frame);
}

// With no preview chosen, the T-bar still acts and its far end is black, so 0.3 leaves 70% of the
// white program.
TEST_F(Composition, TBarWithoutPreviewDissolvesTowardBlack) {
  show(1, solid(64, 36, white));
  work.snapshot.program = 1;
  work.snapshot.tbar = 0.3f;
  Frame expected = *solid(64, 36, white);
  expected.dissolve(*black_frame, 0.3f);
  EXPECT_EQ(program(), expected);
}

class FullHd : public Composition {
 protected:
  FullHd() : Composition({1920, 1080, 30}) {}
};

// The position comes from the input's config, not from the overlay slot. The rectangle spans
// columns 1248 to 1861 and rows 32 to 377, which is 614 × 346 pixels; each edge is checked by the
// last pixel outside and the first inside.
TEST_F(FullHd, TopRightOverlayCoversItsRectangle) {
  show(7, solid(1920, 1080, white), OverlayPosition::TopRight);
  work.snapshot.overlays[3] = OverlaySlot{7, true, 1.0f};
  const Frame canvas = program();
  EXPECT_EQ(pixel(canvas, 1247, 100), black);
  EXPECT_EQ(pixel(canvas, 1248, 100), white);
  EXPECT_EQ(pixel(canvas, 1861, 100), white);
  EXPECT_EQ(pixel(canvas, 1862, 100), black);
  EXPECT_EQ(pixel(canvas, 1500, 31), black);
  EXPECT_EQ(pixel(canvas, 1500, 32), white);
  EXPECT_EQ(pixel(canvas, 1500, 377), white);
  EXPECT_EQ(pixel(canvas, 1500, 378), black);
}

TEST_F(FullHd, SinglePointStrokeIsADiscWithASoftEdge) {
  // A stroke's width is a fraction of the picture's height: 0.01 × 1080 = 10.8 pixels across,
  // hence the radius of 5.4. A stroke with one point leaves a single stamp.
  shared.strokes.lock()->push_back(Stroke{{{0.5f, 0.5f}}, {255, 255, 255, 255}, 0.01f});
  const Frame canvas = program();
  // Radius 5.4 around (960, 540): full inside, coverage ⌊0.4 × 255⌋ at distance 5, none at 6.
  EXPECT_EQ(pixel(canvas, 960, 540), white);
  EXPECT_EQ(pixel(canvas, 964, 540), white);
  // Coverage is the radius less the distance, held between 0 and 1: 5.4 − 5 = 0.4, and 0.4 × 255 =
  // 102 = 0x66 of white over black.
  EXPECT_EQ(pixel(canvas, 965, 540), 0xff666666);
  EXPECT_EQ(pixel(canvas, 966, 540), black);
  EXPECT_EQ(pixel(canvas, 960, 546), black);
}

TEST_F(Composition, OverlaysDrawAtTheirAlphaAndSkipInputsWithoutPicture) {
  show(1, solid(64, 36, white));
  // The second field is false, yet the overlay is drawn: here its alpha decides whether and how
  // strongly it shows.
  work.snapshot.overlays[0] = OverlaySlot{1, false, 0.5f};
  work.snapshot.overlays[1] = OverlaySlot{5, true, 1.0f};  // no picture: not drawn black
  work.snapshot.overlays[2] = OverlaySlot{1, true, 0.0f};  // faded out
  Frame expected = *black_frame;
  expected.draw(*work.frames[1], {0, 0, 1, 1}, 0.5f);
  EXPECT_EQ(program(), expected);
}

// Compares a working set that keeps its RepeatedPictures from tick to tick with one that gets a
// new one each time. Reusing a stretched copy may save work but must not change a byte.
TEST_F(Composition, OverlaysThatComeAgainComposeTheBytesTheyDidTheFirstTime) {
  // Uneven sizes, so that every overlay is stretched by nearest sampling.
  show(1, ramp(61, 37, 1), OverlayPosition::TopLeft);
  show(2, ramp(70, 29, 2), OverlayPosition::BottomRight);
  show(3, ramp(64, 36, 3));  // covers the canvas as it is
  work.snapshot.program = 3;
  work.snapshot.overlays[0] = OverlaySlot{1, true, 0.5f};
  work.snapshot.overlays[1] = OverlaySlot{2, true, 1.0f};
  work.snapshot.overlays[2] = OverlaySlot{3, true, 0.25f};
  // Ending the tick after the picture is composed is what lets the kept copies be recognised as
  // repeats in the next one.
  const auto compose = [&](TickWork& tick) {
    Frame canvas = Frame::solid(64, 36, 0x12345678).value();
    compose_program(canvas, tick, shared, black_frame, clock.now());
    tick.repeated->end_tick();
    return canvas;
  };
  for (int tick = 0; tick < 4; ++tick) {
    // Alpha runs through 0.8, 0.6, 0.4 and 0.2 while the picture stays the same, so a kept copy
    // must be free of alpha; otherwise it would go on showing the first tick's strength.
    work.snapshot.overlays[0].alpha = 0.8f - 0.2f * float(tick);  // fading: one stretched copy serves
    TickWork alone = work;
    // Copying the working set copies only the pointer, so without this line both sides would share
    // one store and the comparison would prove nothing.
    alone.repeated = std::make_shared<RepeatedPictures>();
    EXPECT_EQ(compose(work), compose(alone)) << tick;  // stretched copies from tick 1
  }
}

// An input loaded as the stinger stays hidden until the snapshot says that one is running; then
// its opaque picture covers the program.
TEST_F(Composition, StingerPictureShowsOnlyWhileTheSnapshotHasAStinger) {
  work.stinger = std::make_shared<FakeInput>(media::SourceKind::File{"/s.webm", false}, 64, 36,
                                             FakeInput::Options{.color = blue}, clock.clock());
  EXPECT_EQ(program(), *black_frame);
  work.snapshot.stinger = StingerRun{};
  EXPECT_EQ(program(), *solid(64, 36, blue));
}

TEST_F(Composition, FadeToBlackDarkensOverEverythingAndKeepsAlpha) {
  show(1, solid(64, 36, 0x80ffffff));
  work.snapshot.program = 1;
  // Drawn before the fade, so it has to vanish with the rest at level 1. The alpha expected
  // everywhere is still 0x80, which means that neither the stroke nor the fade may change it.
  shared.strokes.lock()->push_back(Stroke{{{0.5f, 0.5f}}, {255, 0, 0, 255}, 0.5f});
  work.snapshot.ftb_level = 1.0f;
  EXPECT_EQ(program(), *solid(64, 36, 0x80000000));
  work.snapshot.ftb_level = 0.5f;
  // The corner lies outside the stroke, whose radius is 9 pixels around the centre. 127.5 is cut
  // down to 127 = 0x7f, and alpha stays out of the scaling.
  EXPECT_EQ(pixel(program(), 0, 0), 0x807f7f7f);  // 255 × 128 / 256
}

TEST(Telestrator, StampingStopsWhenTheTicksBudgetIsSpent) {
  Frame frame = Frame::solid(100, 100, black).value();
  const Stroke line{{{0.1f, 0.5f}, {0.9f, 0.5f}}, {255, 255, 255, 255}, 0.02f};
  const Stroke dot{{{0.5f, 0.1f}}, {255, 255, 255, 255}, 0.02f};
  // A stamp of radius 1 visits 3 × 3 pixels: the budget covers the line's first stamps only.
  StampBudget budget(9 * 4);
  // 36 visits pay for four stamps at the left end of the line. The budget is shared by the strokes
  // of a tick, so the dot, drawn after the line, gets none of it.
  draw_strokes(frame, std::vector{line, dot}, budget);
  EXPECT_EQ(pixel(frame, 10, 50), white);
  EXPECT_EQ(pixel(frame, 90, 50), black);
  EXPECT_EQ(pixel(frame, 50, 10), black);
}

TEST(Telestrator, LinesFarOutsideThePictureCostNothing) {
  Frame frame = Frame::solid(100, 100, black).value();
  // Thousands of stamps' worth of line outside the picture, then a dot inside it.
  const Stroke outside{{{-1.0f, -1.0f}, {2.0f, -1.0f}, {2.0f, 2.0f}}, {255, 255, 255, 255}, 0.02f};
  const Stroke dot{{{0.5f, 0.5f}}, {255, 255, 255, 255}, 0.02f};
  // Exactly one stamp's worth: if a single stamp outside the picture were charged, the dot could
  // no longer be drawn.
  StampBudget budget(9);
  draw_strokes(frame, std::vector{outside, dot}, budget);
  EXPECT_EQ(pixel(frame, 50, 50), white);
}

// Widths like these could come to a radius no loop or integer can hold. Drawing still has to
// finish within the frame's own budget and to paint the stroke's first point.
TEST(Telestrator, HugeOrInvalidWidthsStayWithinThePicture) {
  for (const float width : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    Frame frame = Frame::solid(40, 20, black).value();
    StampBudget budget = StampBudget::for_frame(frame);
    draw_strokes(frame, std::vector{Stroke{{{0.0f, 0.0f}, {1.0f, 1.0f}}, {255, 0, 0, 255}, width}}, budget);
    EXPECT_EQ(pixel(frame, 0, 0), 0xff0000ff) << width;
  }
}

class Multiview : public Composition {
 protected:
  Multiview() : Composition({400, 200, 30}) {}
  // Centre of tile k.
  static std::pair<std::uint32_t, std::uint32_t> tile_centre(std::size_t k) {
    // Tiles stand in two rows of four, numbered from the left, top row first. Tile 0 has its
    // centre at 0.01 + 0.11875 = 0.12875 of the width, which is column 51 of 400.
    const float x = std::array{0.01f, 0.2575f, 0.505f, 0.7525f}[k % 4] + 0.2375f / 2;
    const float y = (k < 4 ? 0.53f : 0.765f) + 0.11f;
    return {std::uint32_t(x * 400), std::uint32_t(y * 200)};
  }
};

TEST_F(Multiview, PicturesThatComeAgainComposeTheBytesTheyDidTheFirstTime) {
  // Uneven sizes, so that every tile and the preview box are stretched by nearest sampling.
  for (std::uint64_t id = 1; id <= 8; ++id) show(id, ramp(61 + std::uint32_t(id), 37, std::uint8_t(id)));
  work.program = ramp(57, 33, 100);
  work.preview = ramp(59, 31, 101);
  const auto compose = [&](TickWork& tick) {
    Frame frame = Frame::blank(400, 200).value();
    compose_multiview(frame, tick);
    tick.repeated->end_tick();
    return frame;
  };
  TickWork alone = work;
  alone.repeated = std::make_shared<RepeatedPictures>();
  const Frame first = compose(alone);
  for (int tick = 0; tick < 3; ++tick)
    EXPECT_EQ(compose(work), first) << tick;  // stretched copies from tick 1
  // Same size as the preview before but with other content, so a copy kept by size or by place in
  // the layout would show the old picture.
  work.preview = ramp(59, 31, 102);           // a new picture is drawn as it comes
  Frame changed = compose(work);
  alone.preview = work.preview;
  EXPECT_EQ(changed, compose(alone));
}

// The input with sound only and the one without a picture come first in the order, so if either
// took a tile, each later picture would be out of place. Inputs 9 and 10 find no tile left.
TEST_F(Multiview, ShowsTheFirstEightPicturesAndBordersProgramAndPreview) {
  InputConfig mic;
  mic.kind = media::SourceKind::Microphone{"m"};
  work.ids.push_back(100);
  work.configs[100] = std::make_shared<const InputConfig>(mic);
  work.frames[100] = solid(400, 200, white);  // sound only: never a tile
  work.ids.push_back(101);                    // no picture: no tile
  // Red levels 20 to 200 in steps of 20 tell the tiles apart; tile k is expected to show (k + 1) ×
  // 20.
  for (std::uint64_t id = 1; id <= 10; ++id) show(id, solid(400, 200, 0xff000000 | PackedColor(id * 20)));
  work.snapshot.program = 1;
  work.snapshot.preview = 2;
  work.program = solid(400, 200, red);
  work.preview = solid(400, 200, blue);

  Frame frame = Frame::blank(400, 200).value();
  compose_multiview(frame, work);
  EXPECT_EQ(pixel(frame, 0, 0), 0xff120e0c);
  EXPECT_EQ(pixel(frame, 100, 50), blue);
  EXPECT_EQ(pixel(frame, 300, 50), red);
  EXPECT_EQ(pixel(frame, 4, 4), 0xff5ab422);    // preview box's border
  EXPECT_EQ(pixel(frame, 202, 4), 0xff3a30e0);  // program box's border
  for (std::size_t k = 0; k < 8; ++k) {
    const auto [x, y] = tile_centre(k);
    EXPECT_EQ(pixel(frame, x, y), 0xff000000 | PackedColor((k + 1) * 20)) << k;
  }
  // Goes up from the centre by half a tile, 0.11 × 200 = 22 rows, to land on the upper edge. Tile
  // 2 is neither program nor preview, so its edge shows its own picture, 3 × 20 = 60.
  const auto border_of = [&](std::size_t k) {
    const auto [x, y] = tile_centre(k);
    return pixel(frame, x, std::uint32_t(y - 0.11f * 200));
  };
  EXPECT_EQ(border_of(0), 0xff3a30e0);
  EXPECT_EQ(border_of(1), 0xff5ab422);
  EXPECT_EQ(border_of(2), 0xff000000 | 60u);
}

// Colour inputs hold only their colour, painted where they are shown: program, overlays and
// multiview tiles come out as they would from full pictures of those colours, half-transparent
// ones included, in every tick.
TEST_F(Multiview, ColourInputsComposeAsPicturesOfTheirColours) {
  const PackedColor colours[] = {0x800000ff, 0xff00ff00, 0x40ff8000};
  // Holds the same inputs as work, but as solids in place of frames, so agreement shows that
  // painting a colour equals drawing a full picture of it.
  TickWork colours_work;
  colours_work.snapshot = work.snapshot;
  for (std::uint64_t id = 1; id <= 3; ++id) {
    show(id, solid(400, 200, colours[id - 1]), id == 3 ? OverlayPosition::TopRight : OverlayPosition::Full);
    colours_work.ids.push_back(id);
    colours_work.configs[id] = work.configs[id];
    colours_work.solids[id] = Solid{400, 200, colours[id - 1]};
  }
  // Plays a whole tick in order: the program is composed first because the multiview shows it, and
  // both stores are told that the tick has ended only after their last use. The memo starts empty
  // since the snapshot may differ from the previous tick's.
  const auto compose = [&](TickWork& tick) {
    tick.memo.clear();
    Frame program = Frame::blank(400, 200).value();
    compose_program(program, tick, shared, black_frame, clock.now());
    tick.program = std::make_shared<const Frame>(program);
    tick.preview = tick.rendered(2);
    Frame multiview = Frame::blank(400, 200).value();
    compose_multiview(multiview, tick);
    tick.repeated->end_tick();
    tick.painted->end_tick();
    return std::pair{program, multiview};
  };
  for (const auto kind : {TransitionKind::Fade, TransitionKind::Slide, TransitionKind::Zoom}) {
    SCOPED_TRACE(int(kind));
    transition(kind, 0.5f);
    work.snapshot.overlays[0] = OverlaySlot{3, true, 0.5f};
    // Copied only after the transition and the overlay are set, so both working sets describe the
    // same moment.
    colours_work.snapshot = work.snapshot;
    for (int tick = 0; tick < 2; ++tick) EXPECT_EQ(compose(colours_work), compose(work)) << tick;
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
