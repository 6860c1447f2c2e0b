/*
 * Pins down, byte by byte, how a Frame is made, drawn over, scaled, wiped, dissolved and darkened.
 * A pixel is four bytes with alpha last, and results are compared with hand-worked values or with
 * a plain scalar form of the same formula. The blends and averages round down in whole numbers, so
 * even a change of rounding fails a test. Drawing is checked first on one pixel, then over alpha
 * sweeps and odd row lengths, then for placement. Wipe and dissolve come later because they also
 * fit an other frame of a different size before mixing it in.
 */
#include "zelvan/picture/frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelvan/picture/testing/pixels.hpp"

using namespace zelvan;
using namespace zelvan::picture;
using namespace zelvan::picture::testing;

namespace {

// As an opacity, a rectangle width or a transition amount, NaN must leave the picture as it was.
constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// ---- construction ----------------------------------------------------------------------------

TEST(FrameMake, SolidHoldsTheColourLowByteFirst) {
  auto f = Frame::solid(2, 1, 0xFF000000u);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->data, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
  // Four different bytes make the order visible: 0x96 is the lowest byte of the number and is
  // stored first, 0x80 is the highest and is stored last, as alpha.
  auto g = Frame::solid(3, 2, 0x80326496u);
  ASSERT_TRUE(g);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 3; ++x) EXPECT_EQ(pixel(*g, x, y), (Pixel{0x96, 0x64, 0x32, 0x80}));
  auto b = Frame::blank(5, 3);
  ASSERT_TRUE(b);
  // 5 × 3 pixels of 4 bytes are 60 bytes, all zero, so a blank frame is transparent and not opaque
  // black.
  EXPECT_EQ(b->data, std::vector<std::uint8_t>(60, 0));
  EXPECT_EQ(b->width, 5u);
  EXPECT_EQ(b->height, 3u);
}

TEST(FrameMake, EmptySizesGiveEmptyFrames) {
  // A zero side is a valid request, not an error, and the other side keeps its value instead of
  // being reset to 0.
  for (auto [w, h] : {std::pair{0u, 0u}, {0u, 7u}, {7u, 0u}}) {
    auto f = Frame::solid(w, h, 0xFFFFFFFFu);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->data.empty());
    EXPECT_EQ(f->width, w);
    EXPECT_EQ(f->height, h);
  }
}

// Sizes whose byte count wraps in 32 bits or exceeds the allowed picture size must fail
// before anything is allocated.
TEST(FrameMake, OversizedRequestsFailCleanly) {
  struct Case {
    std::uint32_t w, h;
  };
  // The second size needs 2^32 + 65536 bytes, which wraps to a plausible 65536 in 32 bits. The
  // third overflows even a 64-bit byte count, so widening the product alone is not enough.
  for (Case c : {Case{65536, 16384},  // 2^32 bytes: wraps to 0 in 32 bits
                 Case{16385, 16384}, Case{4294967295u, 4294967295u}, Case{4294967295u, 1}}) {
    auto blank = Frame::blank(c.w, c.h);
    // Must stop the test here on success, since the next check reads the error, which only a
    // failed result has.
    ASSERT_FALSE(blank) << c.w << "x" << c.h;
    EXPECT_EQ(blank.error().message(),
              "picture of " + std::to_string(c.w) + " × " + std::to_string(c.h) + " pixels is too large");
    EXPECT_FALSE(Frame::solid(c.w, c.h, 0xFF000000u));
    // The one-pixel source is valid, so only the requested size can make scaling fail.
    EXPECT_FALSE(filled(1, 1, {1, 2, 3, 4}).scaled(c.w, c.h));
  }
  // A long side is fine by itself: this picture takes only 65536 bytes.
  EXPECT_TRUE(Frame::blank(16384, 1));
}

// ---- draw ------------------------------------------------------------------------------------

// One source pixel over one destination pixel: the blend rule without the geometry.
TEST(FrameDraw, BlendsBySourceCoverageWithoutDividingByAlpha) {
  // Each row is source, opacity, destination, expected. In the first, k = 128 and 200 × 128 / 255
  // rounds down to 100. The result stays weighted by alpha: over a transparent pixel it is 100
  // with alpha 128, not 200 with alpha 128.
  const BlendCase cases[] = {
      {{200, 100, 50, 128}, 1.0f, {0, 0, 0, 0}, {100, 50, 25, 128}},
      {{200, 100, 50, 128}, 1.0f, {0, 0, 0, 255}, {100, 50, 25, 255}},
      {{200, 100, 50, 128}, 2.0f, {0, 0, 0, 0}, {100, 50, 25, 128}},  // opacity held to 1
      {{10, 20, 30, 255}, 1.0f, {1, 2, 3, 4}, {10, 20, 30, 255}},     // exact copy
      {{10, 20, 30, 40}, 1.0f, {10, 20, 30, 40}, {10, 20, 30, 73}},   // 40 + 40 × 215 / 255
      {{200, 100, 50, 0}, 1.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},          // transparent source
      {{200, 100, 50, 0}, 0.7f, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{200, 100, 50, 1}, 1.0f, {0, 0, 0, 0}, {0, 0, 0, 1}},  // k = 1
      {{0, 0, 0, 1}, 1.0f, {255, 255, 255, 255}, {254, 254, 254, 255}},
      // opacity 0.5 gives the opacity byte 127: k = 127, i = 128
      {{255, 0, 0, 255}, 0.5f, {0, 0, 255, 255}, {127, 0, 128, 255}},
      {{255, 0, 0, 255}, 0.5f, {0, 0, 0, 0}, {127, 0, 0, 127}},
      // w = 254 × 1 stays below 255: unchanged
      {{255, 255, 255, 254}, 1.0f / 255.0f, {9, 9, 9, 9}, {9, 9, 9, 9}},
      {{255, 0, 0, 255}, 0.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{255, 0, 0, 255}, -1.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{255, 0, 0, 255}, nan_value, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const BlendCase& c : cases) {
    Frame dst = filled(1, 1, c.dst);
    // The rectangle is x, y, width, height in fractions of the destination, so this one covers all
    // of it.
    dst.draw(filled(1, 1, c.src), {0, 0, 1, 1}, c.opacity);
    EXPECT_EQ(pixel(dst, 0, 0), c.expected)
        << "src " << int(c.src[0]) << "," << int(c.src[1]) << "," << int(c.src[2]) << "," << int(c.src[3])
        << " opacity " << c.opacity;
  }
}

namespace {

// `src` drawn over `dst` (same size) by the rule written out case by case, so that a faster
// kernel cannot drift from it.
Frame three_case_draw(const Frame& src, Frame dst, float opacity) {
  // Rounds down to a byte: 0.5 × 255 = 127.5 gives 127. Only the upper end is held here, so
  // callers must pass an opacity that is a number and not negative; converting anything below -1
  // or NaN to an unsigned integer is undefined.
  const auto a = static_cast<std::uint32_t>(std::min(opacity, 1.0f) * 255.0f);
  for (std::size_t p = 0; p < dst.data.size(); p += 4) {
    const std::uint8_t* s = &src.data[p];
    std::uint8_t* d = &dst.data[p];
    const std::uint32_t w = s[3] * a;
    // 65025 is 255 × 255, reached only by an opaque source pixel at full opacity. Smaller products
    // of at least 255 are mixed, and below 255 the weight k would be 0, so the destination pixel
    // stays untouched.
    if (w == 65025) {
      std::copy(s, s + 4, d);
    } else if (w >= 255) {
      const std::uint32_t k = w / 255;
      const std::uint32_t i = 255 - k;
      // Colour is summed before the single division, so it rounds down once. With k = 127 and i =
      // 128, red 255 over red 0 gives 127 and blue 0 over blue 255 gives 128. Dividing the two
      // parts separately could come out one lower.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((k * s[c] + i * d[c]) / 255);
      // Alpha differs from colour: k is added whole and only the destination's share is divided.
      // With k = 40 over alpha 40 that is 40 + 8600 / 255 = 40 + 33 = 73.
      d[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(k + d[3] * i / 255, 255));
    }
  }
  return dst;
}

}  // namespace

// Every source alpha over every destination alpha.
TEST(FrameDraw, MatchesTheThreeCaseRuleForEveryAlpha) {
  // Drawing and comparing both happen inside the callback, so the check is repeated for each width
  // the helper sets up.
  for_each_vector_width([] {
    for (bool alpha_by_row : {false, true}) {
      const auto [src, dst] = alpha_sweep(alpha_by_row);
      // These become the opacity bytes 255, 127 and 229. Only the first lets an opaque source
      // pixel reach the exact-copy case; the others push it through the mixing case.
      for (float opacity : {1.0f, 0.5f, 0.9f}) {
        Frame out = dst;
        out.draw(src, {0, 0, 1, 1}, opacity);
        // Comparing inside EXPECT_TRUE keeps the frames' contents out of the failure message,
        // leaving just the settings that failed.
        EXPECT_TRUE(out == three_case_draw(src, dst, opacity))
            << "opacity " << opacity << " alpha by row " << alpha_by_row;
      }
    }
  });
}

// Rows whose length is no multiple of the kernels' groups of pixels, with runs of transparent
// and opaque source pixels among the random ones.
TEST(FrameDraw, MatchesTheThreeCaseRuleOnRandomRows) {
  // 203 leaves 3 pixels over in groups of 4 or 8, so the end of a row needs handling of its own.
  constexpr std::uint32_t width = 203;
  Frame src = random_frame(width, 3, 13);
  const Frame dst = random_frame(width, 3, 14);
  // Rewrites alpha in the middle row only: columns 0 to 69 transparent, 70 to 139 opaque, 140 to
  // 202 transparent. The run borders do not fall on multiples of 4, so a group can hold both
  // kinds.
  for (std::uint32_t x = 0; x < width; ++x) src.data[(width + x) * 4 + 3] = x / 70 % 2 == 0 ? 0 : 255;
  for_each_vector_width([&] {
    for (float opacity : {1.0f, 0.7f}) {
      Frame out = dst;
      out.draw(src, {0, 0, 1, 1}, opacity);
      EXPECT_TRUE(out == three_case_draw(src, dst, opacity)) << "opacity " << opacity;
    }
  });
}

TEST(FrameDraw, PlacesAndStretchesWithNearestSampling) {
  // A source whose pixel x holds x in its red byte.
  std::vector<Pixel> ramp;
  for (int x = 0; x < 100; ++x) ramp.push_back({static_cast<std::uint8_t>(x), 0, 0, 255});
  const Frame row100 = frame_of(100, 1, ramp);
  const Pixel background{7, 7, 7, 7};

  {  // half off the left edge: columns 0 to 49 show source columns 50 to 99
    Frame dst = filled(100, 1, background);
    // -0.5 of 100 columns puts the source's left edge at column -50. The clipped part must still
    // count when sampling, or column 0 would show source column 0 instead of 50.
    dst.draw(row100, {-0.5f, 0, 1, 1}, 1.0f);
    for (std::uint32_t x = 0; x < 50; ++x) EXPECT_EQ(pixel(dst, x, 0)[0], x + 50) << x;
    for (std::uint32_t x = 50; x < 100; ++x) EXPECT_EQ(pixel(dst, x, 0), background) << x;
  }
  {  // a 1 × 1 source fills the whole destination
    Frame dst = filled(3, 2, {0, 0, 0, 0});
    dst.draw(filled(1, 1, {200, 100, 50, 128}), {0, 0, 1, 1}, 1.0f);
    EXPECT_EQ(dst, filled(3, 2, {100, 50, 25, 128}));
  }
  {  // 3 source columns stretched over 7: sx = x × 3 / 7
    Frame dst = filled(7, 1, background);
    dst.draw(frame_of(3, 1, {{0, 0, 0, 255}, {1, 0, 0, 255}, {2, 0, 0, 255}}), {0, 0, 1, 1}, 1.0f);
    // Rounding down gives column 3 the source column 9 / 7 = 1 and column 5 the source column 15 /
    // 7 = 2. The three source columns therefore cover 3, 2 and 2 columns.
    const int expected[] = {0, 0, 0, 1, 1, 2, 2};
    for (std::uint32_t x = 0; x < 7; ++x) EXPECT_EQ(pixel(dst, x, 0)[0], expected[x]) << x;
  }
  {  // rows: a 2-row source into the middle two of four rows
    Frame dst = filled(1, 4, background);
    // Of four rows, 0.25 is an offset of one row and 0.5 a height of two, so each source row lands
    // on exactly one destination row.
    dst.draw(frame_of(1, 2, {{10, 0, 0, 255}, {20, 0, 0, 255}}), {0, 0.25f, 1, 0.5f}, 1.0f);
    EXPECT_EQ(pixel(dst, 0, 0), background);
    EXPECT_EQ(pixel(dst, 0, 1)[0], 10);
    EXPECT_EQ(pixel(dst, 0, 2)[0], 20);
    EXPECT_EQ(pixel(dst, 0, 3), background);
  }
}

TEST(DrawPlanStretched, DrawnAgainGivesTheBytesOfTheStretchingDraw) {
  // Shrunk, enlarged, unstretched and uneven placements; partly or wholly outside has none.
  const Frame src = random_frame(37, 23, 5);
  // The size must match the 96 × 54 given to DrawPlan below, as the rectangles are fractions of
  // it.
  const Frame under = random_frame(96, 54, 6);
  struct Case {
    std::array<float, 4> rect;
    bool inside;
  };
  // The fourth rectangle is exactly 37 × 23 pixels, so nothing is stretched. The last two cross
  // the left edge, and the right and bottom edges (0.8 + 0.5 and 0.6 + 0.5 exceed 1).
  for (const auto& c : std::vector<Case>{{{0.01f, 0.02f, 0.485f, 0.485f}, true},
                                         {{0.7525f, 0.765f, 0.2375f, 0.22f}, true},
                                         {{0.1f, 0.1f, 0.8f, 0.9f}, true},
                                         {{0.0f, 0.0f, 37.0f / 96.0f, 23.0f / 54.0f}, true},
                                         {{0.0f, 0.0f, 1.0f, 1.0f}, true},
                                         {{-0.1f, 0.2f, 0.5f, 0.5f}, false},
                                         {{0.8f, 0.6f, 0.5f, 0.5f}, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.rect));
    const auto stretched = DrawPlan(96, 54, src, c.rect, 1.0f).stretched();
    ASSERT_EQ(stretched.has_value(), c.inside);
    // Placements that are not wholly inside have been checked by now; there is no stretched
    // picture to draw.
    if (!stretched) continue;
    Frame direct = under;
    direct.draw(src, c.rect, 1.0f);
    Frame again = under;
    // Uses the same rectangle and the untouched background. The stretched picture has to hold
    // sampled source pixels, not blended ones, or their alpha would be applied twice here.
    again.draw(*stretched, c.rect, 1.0f);
    EXPECT_EQ(again, direct);
  }
}

TEST(FrameDraw, DegenerateArgumentsLeaveTheDestination) {
  const Frame src = filled(4, 4, {255, 255, 255, 255});
  const Frame before = filled(10, 10, {1, 2, 3, 4});
  // Covers empty and negative sizes, and rectangles that lie wholly beyond an edge: x = 1 starts
  // at column 10 of 10, and x = -1 with width 1 ends at column 0. A width of 0.04 is 0.4 of a
  // column. The pair -1e30 and 2e30 draws nothing either, although it spans the picture on paper.
  const std::array<float, 4> rects[] = {
      {0, 0, 0, 1},         {0, 0, 1, 0},          {0, 0, -1, 1},
      {0, 0, 0.04f, 1},  // rounds to 0
      {1, 0, 1, 1},         {-1, 0, 1, 1},         {0, 1, 1, 1},
      {0, -1.2f, 1, 1},     {-1e30f, 0, 2e30f, 1}, {1e30f, 1e30f, 1e30f, 1e30f},
      {0, 0, nan_value, 1},
  };
  for (const auto& r : rects) {
    Frame dst = before;
    dst.draw(src, r, 1.0f);
    EXPECT_EQ(dst, before) << r[0] << " " << r[1] << " " << r[2] << " " << r[3];
  }
  // One destination serves the remaining steps in turn: the first two must leave it unchanged, and
  // the last covers it completely.
  Frame dst = before;
  dst.draw(Frame{}, {0, 0, 1, 1}, 1.0f);
  EXPECT_EQ(dst, before);
  dst.draw(src, {0, 0, 1, 1}, 0.0f);
  EXPECT_EQ(dst, before);
  // A rectangle far wider than any picture samples only the source's first column.
  dst.draw(frame_of(2, 1, {{9, 9, 9, 255}, {200, 0, 0, 255}}), {0, 0, 1e30f, 1}, 1.0f);
  EXPECT_EQ(dst, filled(10, 10, {9, 9, 9, 255}));
}

// A frame drawn onto itself, dissolved or wiped toward itself reads its own original pixels.
TEST(FrameDraw, ItselfAsSourceReadsTheOriginal) {
  const Frame start = random_frame(40, 30, 8);
  Frame expected = start;
  // Draws from a separate copy, so the expected picture cannot be affected by source and
  // destination sharing pixels.
  expected.draw(Frame(start), {0.25f, 0.25f, 0.5f, 0.5f}, 0.7f);
  Frame f = start;
  // The whole picture is shrunk into its own middle, so pixels still to be sampled lie in the area
  // being written. Reading them after they were blended would give a different result.
  f.draw(f, {0.25f, 0.25f, 0.5f, 0.5f}, 0.7f);
  EXPECT_EQ(f, expected);
  f = start;
  // Mixing a byte with itself gives it back, v × 128 + v × 128 shifted down by 8 being v, and
  // wiping puts each pixel where it already was.
  f.dissolve(f, 0.5f);
  f.wipe(f, 0.5f);
  EXPECT_EQ(f, start);
}

// ---- scaled ----------------------------------------------------------------------------------

TEST(FrameScaled, AveragesBlocksOrRepeatsPixels) {
  {  // halving: floor of each 2 × 2 block's mean, alpha included
    const Frame src = frame_of(4, 4,
                               {{0, 0, 0, 0},
                                {1, 1, 1, 1},
                                {10, 0, 0, 255},
                                {10, 0, 0, 255},
                                {1, 1, 1, 1},
                                {1, 1, 1, 1},
                                {10, 0, 0, 255},
                                {11, 0, 0, 254},
                                {100, 0, 0, 0},
                                {200, 0, 0, 0},
                                {0, 0, 0, 0},
                                {0, 0, 0, 0},
                                {255, 0, 0, 0},
                                {255, 0, 0, 0},
                                {0, 0, 0, 3},
                                {0, 0, 0, 0}});
    auto out = src.scaled(2, 2);
    ASSERT_TRUE(out);
    // Top right: red (10 + 10 + 10 + 11) / 4 = 10 and alpha 1019 / 4 = 254. Bottom left: red 810 /
    // 4 = 202 although alpha is 0 throughout, so colour is averaged without weighting it by alpha.
    EXPECT_EQ(*out, frame_of(2, 2, {{0, 0, 0, 0}, {10, 0, 0, 254}, {202, 0, 0, 0}, {0, 0, 0, 0}}));
  }
  {  // doubling repeats each pixel 2 × 2
    const Frame src = frame_of(2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    auto out = src.scaled(4, 4);
    ASSERT_TRUE(out);
    for (std::uint32_t y = 0; y < 4; ++y)
      for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(*out, x, y), pixel(src, x / 2, y / 2));
  }
  {  // a 3-column block averages its first and middle (column 2) samples
    auto out = frame_of(3, 1, {{10, 0, 0, 0}, {90, 0, 0, 0}, {31, 0, 0, 0}}).scaled(1, 1);
    ASSERT_TRUE(out);
    // (10 + 31) / 2 = 20, rounded down; the 90 between them is not read.
    EXPECT_EQ(pixel(*out, 0, 0), (Pixel{20, 0, 0, 0}));
  }
  {  // 1080 rows to 360: blocks of three rows, samples at rows 3y and 3y + 2
    std::vector<Pixel> column;
    for (int y = 0; y < 9; ++y) column.push_back({static_cast<std::uint8_t>(y * 10), 0, 0, 0});
    auto out = frame_of(1, 9, column).scaled(1, 3);
    ASSERT_TRUE(out);
    EXPECT_EQ(pixel(*out, 0, 0)[0], 10);  // (0 + 20) / 2
    // Rows 3 and 5: (30 + 50) / 2. The next block uses rows 6 and 8: (60 + 80) / 2 = 70.
    EXPECT_EQ(pixel(*out, 0, 1)[0], 40);
    EXPECT_EQ(pixel(*out, 0, 2)[0], 70);
  }
}

TEST(FrameScaled, EmptySourceOrSizeGivesAZeroedFrame) {
  const Frame src = filled(3, 3, {9, 9, 9, 9});
  for (auto [w, h] : {std::pair{0u, 5u}, {5u, 0u}, {0u, 0u}}) {
    auto out = src.scaled(w, h);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width, w);
    EXPECT_EQ(out->height, h);
    EXPECT_TRUE(out->data.empty());
  }
  // With no source pixels to sample, the result still has the requested size and its 32 bytes are
  // zero.
  auto out = Frame{}.scaled(4, 2);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, filled(4, 2, {0, 0, 0, 0}));
}

// ---- wipe, dissolve, darken ------------------------------------------------------------------

TEST(FrameWipe, ReplacesTheLeftPartOfEveryRow) {
  const Pixel mine{1, 1, 1, 1};
  const Pixel theirs{2, 2, 2, 2};
  struct Case {
    std::uint32_t width;
    float t;
    std::uint32_t replaced;
  };
  // The count is width × t rounded down and held to 0 and the width: 1919 × 0.5 = 959.5 gives 959,
  // and 10 × 0.35 gives 3.
  for (Case c : {Case{1919, 0.5f, 959},
                 {10, 0.0f, 0},
                 {10, 1.0f, 10},
                 {10, 2.0f, 10},
                 {10, -1.0f, 0},
                 {10, nan_value, 0},
                 {10, 0.35f, 3}}) {
    Frame f = filled(c.width, 2, mine);
    f.wipe(filled(c.width, 2, theirs), c.t);
    for (std::uint32_t y = 0; y < 2; ++y)
      for (std::uint32_t x = 0; x < c.width; ++x)
        ASSERT_EQ(pixel(f, x, y), x < c.replaced ? theirs : mine) << c.width << " " << c.t << " " << x;
  }
}

TEST(FrameDissolve, MixesEveryByteInSteps256) {
  const Frame other = frame_of(2, 1, {{0, 0, 0, 0}, {255, 255, 255, 255}});
  struct Case {
    float t;
    Pixel first, second;
  };
  // At 0.5 both weights are 128, so 20 toward 255 gives 275 × 128 / 256 = 137, rounded down. At 1
  // the other frame's weight is the full 256, which is what makes its bytes come out exact.
  for (Case c :
       {Case{0.0f, {255, 255, 255, 255}, {0, 10, 20, 30}},
        Case{0.5f, {127, 127, 127, 127}, {127, 132, 137, 142}},
        Case{1.0f, {0, 0, 0, 0}, {255, 255, 255, 255}}, Case{3.0f, {0, 0, 0, 0}, {255, 255, 255, 255}},
        Case{-3.0f, {255, 255, 255, 255}, {0, 10, 20, 30}},
        Case{nan_value, {255, 255, 255, 255}, {0, 10, 20, 30}}}) {
    Frame f = frame_of(2, 1, {{255, 255, 255, 255}, {0, 10, 20, 30}});
    f.dissolve(other, c.t);
    EXPECT_EQ(pixel(f, 0, 0), c.first) << c.t;
    EXPECT_EQ(pixel(f, 1, 0), c.second) << c.t;
  }
  Frame f = random_frame(33, 7, 1);
  const Frame target = random_frame(33, 7, 2);
  f.dissolve(target, 1.0f);
  EXPECT_EQ(f, target);
}

// The vectorised rows against the byte formulas, for every byte value pair in random pictures.
TEST(FrameDissolve, MatchesTheByteFormulaOnRandomFrames) {
  const Frame start = random_frame(61, 19, 3);
  const Frame other = random_frame(61, 19, 4);
  for (float t : {0.1f, 0.37f, 0.5f, 0.99f}) {
    // Rounds down to whole steps: 0.1 becomes 25, 0.37 becomes 94 and 0.99 becomes 253.
    const auto a = static_cast<unsigned>(t * 256.0f);
    Frame expected = start;
    // The weights add up to 256, so the sum is at most 255 × 256 = 65280 and the shift brings it
    // back into a byte.
    for (std::size_t i = 0; i < expected.data.size(); ++i)
      expected.data[i] = static_cast<std::uint8_t>((start.data[i] * (256 - a) + other.data[i] * a) >> 8);
    Frame f = start;
    f.dissolve(other, t);
    EXPECT_TRUE(f == expected) << t;
  }
}

// A smaller or larger other frame is stretched over opaque black first, so its transparent
// pixels come out opaque black.
TEST(FrameTransitions, FitADifferentlySizedOtherFrame) {
  const Frame other = frame_of(2, 1, {{0, 0, 0, 0}, {200, 100, 50, 255}});
  const Frame fitted = frame_of(4, 2,
                                {{0, 0, 0, 255},
                                 {0, 0, 0, 255},
                                 {200, 100, 50, 255},
                                 {200, 100, 50, 255},
                                 {0, 0, 0, 255},
                                 {0, 0, 0, 255},
                                 {200, 100, 50, 255},
                                 {200, 100, 50, 255}});
  // An amount of 1 replaces everything, so the result is the fitted frame itself: each source
  // column doubled, and the single row repeated.
  Frame wiped = filled(4, 2, {9, 9, 9, 9});
  wiped.wipe(other, 1.0f);
  EXPECT_EQ(wiped, fitted);
  Frame dissolved = filled(4, 2, {9, 9, 9, 9});
  dissolved.dissolve(other, 1.0f);
  EXPECT_EQ(dissolved, fitted);
  Frame shrunk = filled(1, 1, {9, 9, 9, 9});
  // At amount 0 a mismatched size must not matter: neither the pixel nor the frame's own size may
  // change.
  shrunk.dissolve(random_frame(50, 50, 3), 0.0f);
  EXPECT_EQ(shrunk, filled(1, 1, {9, 9, 9, 9}));
}

TEST(FrameDarken, ScalesColourAndKeepsAlpha) {
  struct Case {
    float amount;
    Pixel expected;
  };
  // 0.25 keeps 0.75 × 256 = 192 parts of 256: 200 becomes 150, 100 becomes 75 and 1 rounds down to
  // 0. Amounts outside 0 to 1 act like the nearer end.
  for (Case c : {Case{0.25f, {150, 75, 0, 77}},
                 {0.0f, {200, 100, 1, 77}},
                 {-2.0f, {200, 100, 1, 77}},
                 {1.0f, {0, 0, 0, 77}},
                 {5.0f, {0, 0, 0, 77}},
                 {0.5f, {100, 50, 0, 77}}}) {
    Frame f = filled(3, 2, {200, 100, 1, 77});
    f.darken(c.amount);
    EXPECT_EQ(f, filled(3, 2, c.expected)) << c.amount;
  }
  const Frame start = random_frame(61, 19, 5);
  Frame expected = start;
  // Every fourth byte is alpha and is left out of the scaling.
  for (std::size_t i = 0; i < expected.data.size(); ++i)
    if (i % 4 != 3) expected.data[i] = static_cast<std::uint8_t>((start.data[i] * 179u) >> 8);
  Frame f = start;
  f.darken(0.3f);  // f = ⌊0.7 × 256⌋ = 179
  EXPECT_EQ(f, expected);
}

TEST(FrameTransitions, EmptyFramesStayEmpty) {
  for (auto [w, h] : {std::pair{0u, 3u}, {3u, 0u}}) {
    // One side is not zero, yet there are no pixels. The 2 × 2 other frames below differ in size,
    // so fitting has to cope with a target that has a zero side.
    Frame f = frame_of(w, h, {});
    const Frame before = f;
    f.wipe(filled(2, 2, {1, 1, 1, 1}), 1.0f);
    f.dissolve(filled(2, 2, {1, 1, 1, 1}), 1.0f);
    f.darken(1.0f);
    EXPECT_EQ(f, before);
  }
}
