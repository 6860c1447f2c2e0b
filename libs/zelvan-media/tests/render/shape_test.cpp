/*
 * Checks how a rectangle or ellipse description is turned into a sprite, comparing exact bytes
 * where coverage can be worked out by hand. Tests fill in a `kind::Rect` and draw it through a
 * helper that unwraps a two-level result: the outer level tells failure, the inner one whether
 * there is anything to draw. Boxes that are empty or too large bypass the helper, because those
 * levels are what they test. A sprite's x and y name the whole pixel where its frame starts, so a
 * fractional position shows up as partial alpha at the edges.
 */
#include "zelvan/media/compose.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelvan/base/parallel.hpp"
#include "zelvan/media/template.hpp"
#include "zelvan/picture/testing/pixels.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::picture::testing;

namespace {

kind::Rect plain(Rgba color) {
  kind::Rect r;
  r.color = color;
  return r;
}

// Both levels are checked before the result is dereferenced. On failure the test is marked as
// failed and an empty frame is returned, so callers that read pixels first need a frame that has
// some.
picture::Sprite shape(const kind::Rect& rect, float x, float y, float w, float h, float sy = 1.0f) {
  auto made = shape_sprite(rect, x, y, w, h, sy);
  EXPECT_TRUE(made);
  EXPECT_TRUE(made && *made);
  return made && *made ? **made : picture::Sprite{std::make_shared<const picture::Frame>(), 0, 0};
}

}  // namespace

// ---- shape_sprite ----------------------------------------------------------------------------

TEST(ShapeSprite, EmptyBoxesGiveNoSprite) {
  // NaN compares false with everything, so a plain test for a size of zero or less would let it
  // through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (auto [w, h] : {std::pair{0.0f, 10.0f}, {10.0f, 0.0f}, {-1.0f, 10.0f}, {nan, 10.0f}, {10.0f, nan}}) {
    auto made = shape_sprite(plain({255, 0, 0, 255}), 0, 0, w, h, 1.0f);
    ASSERT_TRUE(made);
    EXPECT_FALSE(*made) << w << " " << h;
  }
  // A box too large to allocate is an error at the outer level, unlike an empty box, which
  // succeeds without a sprite.
  auto huge = shape_sprite(plain({255, 0, 0, 255}), 0, 0, 1e9f, 1e9f, 1.0f);
  EXPECT_FALSE(huge);
}

TEST(ShapeSprite, SquareBoxCoversWholePixels) {
  const picture::Sprite s = shape(plain({200, 100, 50, 255}), 0, 0, 10, 10);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(*s.frame, filled(10, 10, {200, 100, 50, 255}));
  // The colour's own alpha scales the coverage; colour stays straight.
  const picture::Sprite half = shape(plain({200, 100, 50, 100}), 0, 0, 10, 10);
  EXPECT_EQ(*half.frame, filled(10, 10, {200, 100, 50, 100}));
}

TEST(ShapeSprite, HalfCoveredEdgePixelsGetHalfAlpha) {
  // The box spans 0.5 to 10.5 and so touches columns 0 to 10, which makes the frame 11 wide with a
  // half-covered column at each side.
  const picture::Sprite s = shape(plain({200, 100, 50, 255}), 0.5f, 0, 10, 10);
  EXPECT_EQ(s.x, 0);
  ASSERT_EQ(s.frame->width, 11u);
  ASSERT_EQ(s.frame->height, 10u);
  for (std::uint32_t y = 0; y < 10; ++y) {
    EXPECT_EQ(pixel(*s.frame, 0, y), (Pixel{200, 100, 50, 128})) << y;  // round(0.5 × 255)
    EXPECT_EQ(pixel(*s.frame, 10, y), (Pixel{200, 100, 50, 128})) << y;
    for (std::uint32_t x = 1; x < 10; ++x) EXPECT_EQ(pixel(*s.frame, x, y)[3], 255) << x << "," << y;
  }
  // The start is rounded down and the end up: −3.5 to −1.5 covers pixels −4 to −2, and 7.25 to
  // 9.25 covers 7 to 9, three each way.
  const picture::Sprite moved = shape(plain({1, 1, 1, 255}), -3.5f, 7.25f, 2, 2);
  EXPECT_EQ(moved.x, -4);
  EXPECT_EQ(moved.y, 7);
  EXPECT_EQ(moved.frame->width, 3u);
  EXPECT_EQ(moved.frame->height, 3u);
}

// Half of the shorter side is 5, so a radius of 100 must draw the same bytes as 5. The 248 comes
// from the pixel centre (0.5, 4.5), which lies √(4.5² + 0.5²) = √20.5 from the corner's centre (5,
// 5).
TEST(ShapeSprite, RadiusIsHeldToHalfTheShorterSide) {
  kind::Rect stadium = plain({10, 20, 30, 255});
  stadium.radius = 100;
  kind::Rect exact = stadium;
  exact.radius = 5;
  const picture::Sprite a = shape(stadium, 0, 0, 20, 10);
  EXPECT_EQ(*a.frame, *shape(exact, 0, 0, 20, 10).frame);
  EXPECT_EQ(pixel(*a.frame, 0, 0)[3], 0);     // the corner is cut away
  EXPECT_EQ(pixel(*a.frame, 0, 4)[3], 248);   // round((0.5 − (√20.5 − 5)) × 255)
  EXPECT_EQ(pixel(*a.frame, 10, 5)[3], 255);  // the middle is full
  // The radius is in design pixels: scale 2 doubles it.
  kind::Rect small = stadium;
  small.radius = 2.5f;
  // Only the radius is scaled, 2.5 × 2 = 5. The box is passed in output pixels and keeps its size.
  EXPECT_EQ(*shape(small, 0, 0, 20, 10, 2.0f).frame, *a.frame);
}

TEST(ShapeSprite, EllipseFillsItsInscribedShape) {
  kind::Rect round = plain({0, 255, 0, 255});
  round.ellipse = true;
  round.radius = 3;  // no effect on an ellipse
  const picture::Sprite s = shape(round, 0, 0, 20, 20);
  EXPECT_EQ(pixel(*s.frame, 0, 0)[3], 0);
  EXPECT_EQ(pixel(*s.frame, 10, 10), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixel(*s.frame, 0, 10)[3], pixel(*s.frame, 10, 0)[3]);  // symmetric
  EXPECT_GT(pixel(*s.frame, 0, 10)[3], 0);
  // A border as wide as the half size leaves no inner shape: all border colour.
  round.border = 10;
  round.border_color = {0, 0, 255, 255};
  const picture::Sprite ring = shape(round, 0, 0, 20, 20);
  for (std::uint32_t y = 0; y < 20; ++y)
    for (std::uint32_t x = 0; x < 20; ++x) {
      const Pixel p = pixel(*ring.frame, x, y);
      // Colour is compared only where something was drawn, and with alpha set to 0 on both sides,
      // since pixels on the rim are partly covered.
      if (p[3] > 0) {
        EXPECT_EQ((Pixel{p[0], p[1], p[2], 0}), (Pixel{0, 0, 255, 0})) << x << "," << y;
      }
    }
}

// The border lies inside the box: 2 pixels on each side leave a fill of 6 by 6, and the frame
// stays 10 by 10.
TEST(ShapeSprite, BorderBandSurroundsTheFill) {
  kind::Rect r = plain({200, 100, 50, 255});
  r.border = 2;
  r.border_color = {0, 0, 255, 255};
  const picture::Sprite s = shape(r, 0, 0, 10, 10);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 10; ++x) {
      const bool inner = x >= 2 && x < 8 && y >= 2 && y < 8;
      EXPECT_EQ(pixel(*s.frame, x, y), (inner ? Pixel{200, 100, 50, 255} : Pixel{0, 0, 255, 255}))
          << x << "," << y;
    }
}

TEST(ShapeSprite, GradientRunsAlongItsAngle) {
  struct Case {
    float angle;
    bool vertical;  // the colour changes from top to bottom rather than left to right
  };
  for (Case c : {Case{0, false}, {90, true}}) {
    kind::Rect r = plain({0, 0, 0, 255});
    r.gradient = Gradient{{200, 100, 250, 255}, c.angle};
    const picture::Sprite s = shape(r, 0, 0, 10, 10);
    for (std::uint32_t i = 0; i < 10; ++i) {
      const Pixel start = c.vertical ? pixel(*s.frame, 5, 0) : pixel(*s.frame, 0, 5);
      const Pixel end = c.vertical ? pixel(*s.frame, 5, 9) : pixel(*s.frame, 9, 5);
      // Red runs from 0 to 200, so the first centre gives 0.05 × 200 = 10 and the last 190, less
      // one for rounding.
      EXPECT_LE(start[0], 10);  // t = 0.05 at the first pixel centre
      EXPECT_GE(end[0], 189);   // t = 0.95 at the last
      // Along the other axis the colour does not change.
      const Pixel a = c.vertical ? pixel(*s.frame, 0, i) : pixel(*s.frame, i, 0);
      const Pixel b = c.vertical ? pixel(*s.frame, 9, i) : pixel(*s.frame, i, 9);
      EXPECT_NEAR(a[0], b[0], 1) << c.angle << " " << i;
      if (i > 0) {
        const Pixel prev = c.vertical ? pixel(*s.frame, 0, i - 1) : pixel(*s.frame, i - 1, 0);
        // Neighbouring pixels lie 0.1 apart along the gradient, about 20 steps of red, so a strict
        // rise leaves ample room for rounding.
        EXPECT_GT(a[0], prev[0]) << c.angle << " " << i;
        EXPECT_GT(a[2], prev[2]) << c.angle << " " << i;
      }
    }
  }
}

// Rounded corners, a slanted gradient, a border and a fractional position make many pixels depend
// on rounding, so a result that varied with how the work is split would show in the bytes.
TEST(ShapeSprite, OneThreadAndManyGiveTheSameBytes) {
  kind::Rect rect;
  rect.color = {200, 100, 50, 230};
  rect.radius = 40;
  rect.gradient = Gradient{{10, 250, 90, 255}, 30};
  rect.border = 6;
  rect.border_color = {255, 255, 255, 255};
  const auto drawn = [&](std::size_t threads) {
    // The limit must live until the frame has been drawn, so it is a named local of the lambda and
    // not a temporary.
    ThreadLimit limit(threads);
    return *shape(rect, 3.3f, 1.7f, 600.0f, 340.0f).frame;
  };
  const picture::Frame one = drawn(1);
  EXPECT_TRUE(one == drawn(8));
  // Two empty frames would also be equal, so the comparison means something only if there are
  // pixels.
  EXPECT_FALSE(one.data.empty());
}
