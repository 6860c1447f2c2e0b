// Styling of text masks: exact painting, box blur, dilation against its definition, and the
// outline and shadow rules of style_text.
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "text/support.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::media {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Pixels lie row by row at four bytes each, so in a 3 × 2 frame (2, 1) starts at byte (1 × 3 + 2)
// × 4 = 20. Widening y first keeps the product out of 32-bit arithmetic. Nothing checks x and y,
// so they must lie inside the frame.
Pixel pixel_at(const picture::Frame& f, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * f.width + x) * 4;
  return {f.data[at], f.data[at + 1], f.data[at + 2], f.data[at + 3]};
}

picture::Frame one_pixel_frame(Pixel p) { return picture::Frame{{p[0], p[1], p[2], p[3]}, 1, 1}; }

// ---- paint_mask ------------------------------------------------------------------------------

TEST(PaintMask, BlendsStraightAlphaWithIntegerDivisions) {
  struct Case {
    Pixel dst;
    std::uint8_t coverage;
    Rgba color;
    Pixel expected;
  };
  // g is coverage × colour alpha ÷ 255, and h is what the old pixel keeps: (255 − g) × its alpha ÷
  // 255. Each division drops its remainder. In the fifth case g = 40000 ÷ 255 = 156, h = 99 × 100
  // ÷ 255 = 38, the new alpha is 194 and green is (200 × 156 + 50 × 38) ÷ 194 = 170.
  const Case cases[] = {
      {{9, 9, 9, 9}, 255, {10, 20, 30, 255}, {10, 20, 30, 255}},     // full: copied
      {{0, 0, 0, 0}, 128, {10, 20, 30, 255}, {10, 20, 30, 128}},     // over clear: pure colour
      {{0, 0, 255, 255}, 128, {255, 0, 0, 255}, {128, 0, 127, 255}},  // g 128, h 127
      {{0, 0, 255, 255}, 255, {255, 0, 0, 128}, {128, 0, 127, 255}},  // colour alpha as coverage
      {{100, 50, 0, 100}, 200, {0, 200, 100, 200}, {19, 170, 80, 194}},  // g 156, h 38
      {{7, 7, 7, 7}, 1, {255, 255, 255, 200}, {7, 7, 7, 7}},  // 1 × 200 ÷ 255 = 0: unchanged
      {{7, 7, 7, 7}, 0, {255, 255, 255, 255}, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    picture::Frame f = one_pixel_frame(c.dst);
    const std::vector<std::uint8_t> mask{c.coverage};
    paint_mask(f, mask, pack_color(c.color), 0, 0);
    EXPECT_EQ(pixel_at(f, 0, 0), c.expected) << int(c.coverage);
  }
}

TEST(PaintMask, ShiftsTheMaskAndDropsWhatFallsOutside) {
  struct Case {
    std::int32_t dx;
    std::int32_t dy;
    std::vector<std::uint8_t> painted;  // alpha of the 3 × 2 frame afterwards
  };
  // The mask covers (0, 0) fully and (2, 1) half.
  const std::vector<std::uint8_t> mask{255, 0, 0, 0, 0, 128};
  // A positive shift moves the mask right and down: (2, 1) carries the full pixel to the last
  // entry and the half one out of the frame. Shift (3, 0) guards against wrapping, since column 3
  // of row 0 has the same flat index as (0, 1).
  const Case cases[] = {
      {0, 0, {255, 0, 0, 0, 0, 128}},
      {2, 1, {0, 0, 0, 0, 0, 255}},
      {-2, -1, {128, 0, 0, 0, 0, 0}},
      {1, 0, {0, 255, 0, 0, 0, 0}},
      {3, 0, {0, 0, 0, 0, 0, 0}},
      {0, -2, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    picture::Frame f{std::vector<std::uint8_t>(3 * 2 * 4, 0), 3, 2};
    // Opaque red over a clear frame leaves alpha equal to the coverage, so the alpha bytes alone
    // show where each mask value landed.
    paint_mask(f, mask, 0xFF0000FF, c.dx, c.dy);
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = 3; i < f.data.size(); i += 4) alpha.push_back(f.data[i]);
    EXPECT_EQ(alpha, c.painted) << c.dx << "," << c.dy;
  }
}

TEST(PaintMask, EveryPixelFollowsTheRuleOnRandomPictures) {
  // The rule, pixel by pixel, with plain integer divisions.
  auto reference = [](picture::Frame f, const std::vector<std::uint8_t>& mask, picture::PackedColor color,
                      std::int32_t dx, std::int32_t dy) {
    const std::uint32_t c[4] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, color >> 24};
    const auto w = static_cast<std::int32_t>(f.width);
    const auto h = static_cast<std::int32_t>(f.height);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        // The loop runs over frame pixels and looks back into the mask, which has the frame's
        // size; with dx = 3, frame column 5 reads mask column 2.
        const std::int32_t mx = x - dx;
        const std::int32_t my = y - dy;
        if (mx < 0 || my < 0 || mx >= w || my >= h) continue;
        const std::uint32_t g = mask[static_cast<std::size_t>(my * w + mx)] * c[3] / 255;
        std::uint8_t* d = f.data.data() + (static_cast<std::size_t>(y) * f.width + x) * 4;
        // Besides leaving the pixel untouched, this keeps the divisor below above zero: over a
        // clear pixel hh is 0 and l is just g.
        if (g == 0) continue;
        const std::uint32_t hh = (255 - g) * d[3] / 255;
        const std::uint32_t l = g + hh;
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((c[k] * g + d[k] * hh) / l);
        d[3] = static_cast<std::uint8_t>(l);
      }
    }
    return f;
  };
  std::mt19937 gen(5);
  // Red sits in the lowest byte and alpha in the highest. Alpha 1 in 0x01000000 is the extreme
  // case: only coverage 255 gives g = 1, every smaller value truncates to 0 and must leave the
  // pixel alone.
  const picture::PackedColor colors[] = {0xFF20C0F0, 0x80FFFFFF, 0x01000000, 0xC8102030, 0xFF000000};
  // The last shift is wider than the 37 columns, so nothing may change.
  const std::int32_t shifts[][2] = {{0, 0}, {3, -2}, {-7, 5}, {40, 0}};
  for (const picture::PackedColor color : colors) {
    for (const auto& shift : shifts) {
      picture::Frame f{std::vector<std::uint8_t>(37 * 19 * 4), 37, 19};
      for (auto& b : f.data) b = static_cast<std::uint8_t>(gen());
      for (std::size_t i = 3; i < f.data.size(); i += 64) f.data[i] = 0;  // some clear pixels
      std::vector<std::uint8_t> mask(37 * 19);
      for (auto& v : mask) v = static_cast<std::uint8_t>(gen() % 3 == 0 ? 0 : gen());
      // The reference works on its own copy and has to run first, because paint_mask changes f in
      // place.
      const picture::Frame expected = reference(f, mask, color, shift[0], shift[1]);
      paint_mask(f, mask, color, shift[0], shift[1]);
      EXPECT_EQ(f, expected) << std::hex << color << std::dec << " " << shift[0] << "," << shift[1];
    }
  }
}

// ---- box_pass --------------------------------------------------------------------------------

TEST(BoxPass, SumsAWindowWithZerosOutsideAndScalesByItsLength) {
  struct Case {
    std::vector<float> row;
    std::size_t radius;
    std::vector<float> sums;  // the window sums; the pass gives sum × (1 ÷ (2r + 1))
  };
  // Windows cut off by an end still divide by the full length, so borders fade: at radius 1 the
  // last sample of 1 to 5 gives (4 + 5) ÷ 3 = 3. At radius 9 each window holds the whole row, and
  // 15 is scaled by 1 ÷ 19.
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5}},
      {{1, 2, 3, 4, 5}, 1, {3, 6, 9, 12, 9}},
      {{1, 2, 3, 4, 5}, 2, {6, 10, 15, 14, 12}},
      {{1, 2, 3, 4, 5}, 9, {15, 15, 15, 15, 15}},
      {{255}, 3, {255}},
      {{0, 0, 255, 0, 0, 0}, 1, {0, 255, 255, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    // The comparison is exact, so the expected values multiply by the reciprocal as the pass does;
    // dividing by the length could differ in the last bit.
    const float scale = 1.0f / static_cast<float>(2 * c.radius + 1);
    std::vector<float> expected;
    for (float s : c.sums) expected.push_back(s * scale);

    std::vector<float> out(c.row.size());
    box_pass(c.row, out, c.row.size(), 1, c.radius, true);
    EXPECT_EQ(out, expected) << "horizontal, radius " << c.radius;

    // The same samples as a column.
    box_pass(c.row, out, 1, c.row.size(), c.radius, false);
    EXPECT_EQ(out, expected) << "vertical, radius " << c.radius;
  }
}

TEST(BoxPass, KeepsRowsAndColumnsApart) {
  // 3 × 2: a horizontal pass never mixes rows, a vertical one never mixes columns.
  const std::vector<float> src{3, 0, 0, 0, 0, 6};
  std::vector<float> out(6);
  box_pass(src, out, 3, 2, 1, true);
  // Each row is summed by itself: the 3 reaches columns 0 and 1 of the first row, the 6 columns 1
  // and 2 of the second.
  EXPECT_EQ(out, (std::vector<float>{3 / 3.0f, 3 / 3.0f, 0, 0, 6 / 3.0f, 6 / 3.0f}));
  box_pass(src, out, 3, 2, 1, false);
  EXPECT_EQ(out, (std::vector<float>{3 / 3.0f, 0, 6 / 3.0f, 3 / 3.0f, 0, 6 / 3.0f}));
}

// ---- dilate ----------------------------------------------------------------------------------

// The definition, offset by offset.
std::vector<std::uint8_t> naive_dilate(const std::vector<std::uint8_t>& mask, int w, int h,
                                       float radius) {
  // Offsets past ceil(radius) are at least radius + 1 away and weigh nothing. The argument order
  // matters for NaN: min passes it on and max then returns −1, which leaves both offset loops
  // empty.
  const int n = static_cast<int>(std::max(-1.0f, std::min(std::ceil(radius), 1e4f)));
  std::vector<std::uint8_t> out(mask.size(), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float best = 0;
      for (int dy = -n; dy <= n; ++dy) {
        for (int dx = -n; dx <= n; ++dx) {
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // The weight is 1 up to radius − 0.5 and falls to 0 at radius + 0.5. For radius 2, an
          // offset at distance 1 weighs 1, at distance 2 it weighs 0.5, and at (2, 1), distance
          // 2.236, about 0.26.
          const float weight = std::min(std::max(radius + 0.5f - d, 0.0f), 1.0f);
          const int sx = x + dx;
          const int sy = y + dy;
          if (!(weight > 0) || sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
          best = std::max(best, static_cast<float>(mask[sy * w + sx]) * weight);
        }
      }
      // The cast truncates, so 255 at weight 0.5 gives 127 and not 128; dilate has to match this
      // to the byte.
      out[y * w + x] = static_cast<std::uint8_t>(std::min(255.0f, best));
    }
  }
  return out;
}

std::vector<std::uint8_t> random_mask(int w, int h, double density, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::bernoulli_distribution set(density);
  std::uniform_int_distribution<int> value(1, 255);
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(w * h), 0);
  // Values start at 1, so density alone decides how many pixels are non-zero. The same seed
  // repeats the mask within one standard library, though the distributions may differ between
  // libraries.
  for (auto& v : mask) {
    if (set(gen)) v = static_cast<std::uint8_t>(value(gen));
  }
  return mask;
}

TEST(Dilate, MatchesTheDefinitionOnRandomMasks) {
  // The small radii straddle the changes of behaviour: 0.3 weakens a pixel to 0.8 of itself, 0.5
  // copies the mask, and 0.7 is the first to reach direct neighbours, at weight 0.2. Radius 40
  // exceeds both sides of some masks.
  const float radii[] = {0.06f, 0.3f, 0.5f, 0.7f, 1.0f, 1.5f, 2.0f, 2.3f, 3.5f,
                         4.0f,  5.2f, 7.49f, 7.5f, 12.0f, 17.3f, 40.0f};
  struct Size {
    int w;
    int h;
  };
  const Size sizes[] = {{1, 1}, {1, 17}, {23, 1}, {37, 23}, {64, 40}, {9, 50}};
  std::uint32_t seed = 1;
  for (const Size s : sizes) {
    for (const double density : {0.01, 0.2, 0.9}) {
      const auto mask = random_mask(s.w, s.h, density, seed++);
      for (const float r : radii) {
        ASSERT_EQ(dilate(mask, s.w, s.h, r), naive_dilate(mask, s.w, s.h, r))
            << s.w << "x" << s.h << " density " << density << " radius " << r;
      }
    }
  }
}

TEST(Dilate, RadiiWithoutReachOrBeyondTheMask) {
  const auto mask = random_mask(31, 17, 0.05, 99);
  // Radii that keep no offset give an empty mask.
  for (const float r : {-0.5f, -3.0f, std::nanf("")}) {
    EXPECT_EQ(dilate(mask, 31, 17, r), std::vector<std::uint8_t>(mask.size(), 0)) << r;
  }
  // A radius far beyond the mask: every pixel takes the largest value (all weights are 1).
  const std::uint8_t top = *std::max_element(mask.begin(), mask.end());
  // The expected maximum is taken straight from the mask, as naive_dilate would visit 20001 ×
  // 20001 offsets for each pixel here.
  for (const float r : {1e6f, std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(dilate(mask, 31, 17, r), std::vector<std::uint8_t>(mask.size(), top)) << r;
  }
  // The smallest outline only weakens the text: weight 0.56 at the centre offset alone.
  const std::vector<std::uint8_t> one{0, 200, 0};
  EXPECT_EQ(dilate(one, 3, 1, 0.06f), (std::vector<std::uint8_t>{0, 112, 0}));
}

TEST(Dilate, SameBytesOnOneThreadAndMany) {
  const auto mask = random_mask(700, 300, 0.02, 7);
  // This result must be computed before the limit below exists, or both runs would use one thread.
  const auto many = dilate(mask, 700, 300, 9.5f);
  ThreadLimit one(1);
  EXPECT_EQ(dilate(mask, 700, 300, 9.5f), many);
}

// ---- style_text ------------------------------------------------------------------------------

// A 15 × 15 mask with one full pixel in the middle.
TextMask dot_mask() {
  TextMask mask;
  mask.width = 15;
  mask.height = 15;
  mask.coverage.assign(15 * 15, 0);
  mask.coverage[7 * 15 + 7] = 255;
  return mask;
}

// Shadow only: the fill is fully transparent, so the frame's alpha is the shadow mask.
std::vector<std::uint8_t> shadow_alpha(const TextStyle& style, std::uint32_t margin, float scale) {
  // The callers compare with unscaled coverage, which relies on TextStyle defaulting to no outline
  // and an opaque shadow colour.
  TextLook look{style, 40, 0x00FFFFFF, Align::Start, false, true};
  const picture::Frame f = style_text(dot_mask(), look, margin, scale);
  std::vector<std::uint8_t> alpha;
  for (std::size_t i = 3; i < f.data.size(); i += 4) alpha.push_back(f.data[i]);
  return alpha;
}

std::vector<std::pair<int, int>> covered(const std::vector<std::uint8_t>& alpha) {
  std::vector<std::pair<int, int>> at;
  for (int i = 0; i < static_cast<int>(alpha.size()); ++i) {
    // Gives (column, row) pairs in row order; the 15 is the width of dot_mask, so other widths
    // would be split wrongly.
    if (alpha[static_cast<std::size_t>(i)] != 0) at.emplace_back(i % 15, i / 15);
  }
  return at;
}

TEST(StyleText, HardShadowIsNeverHiddenRightUnderTheText) {
  TextStyle style;
  style.shadow_offset = {0, 0};
  style.shadow_blur = 0;
  // A hard shadow with no offset would lie exactly under the dot at (7, 7), so it is expected one
  // pixel right and down.
  EXPECT_EQ(covered(shadow_alpha(style, 5, 1)), (std::vector<std::pair<int, int>>{{8, 8}}));
  style.shadow_offset = {-2.4f, 1.5f};  // rounded halves away from zero: (−2, 2)
  EXPECT_EQ(covered(shadow_alpha(style, 5, 1)), (std::vector<std::pair<int, int>>{{5, 9}}));
  style.shadow_offset = {500, -500};  // clamped to the margin
  // The margin of 6 limits both axes: 7 + 6 = 13 and 7 − 6 = 1.
  EXPECT_EQ(covered(shadow_alpha(style, 6, 1)), (std::vector<std::pair<int, int>>{{13, 1}}));
  style.shadow_offset = {3, 3};  // scaled before rounding: 3 × 0.5 = 1.5 → 2
  EXPECT_EQ(covered(shadow_alpha(style, 5, 0.5f)), (std::vector<std::pair<int, int>>{{9, 9}}));
}

TEST(StyleText, BlurredShadowIsThreeBoxRoundsInPlace) {
  TextStyle style;
  style.shadow_offset = {0, 0};
  style.shadow_blur = 2;  // K = 2: radius round(2 ÷ 1.7) = 1, and the offset stays (0, 0)
  const auto alpha = shadow_alpha(style, 5, 1);
  // Three passes of [1 1 1] ÷ 3 spread one pixel as [1 3 6 7 6 3 1] ÷ 27 on each axis.
  const int taps[] = {1, 3, 6, 7, 6, 3, 1};
  std::vector<std::uint8_t> expected(15 * 15, 0);
  for (int j = 0; j < 7; ++j) {
    for (int i = 0; i < 7; ++i) {
      // The spread starts three pixels before the dot, at 7 − 3 = 4, and 729 is 27 × 27 for the
      // two axes. Values are rounded to nearest: the centre is 255 × 49 ÷ 729 = 17.1, so 17, and a
      // corner 0.35, so 0.
      expected[static_cast<std::size_t>((4 + j) * 15 + 4 + i)] =
          static_cast<std::uint8_t>(std::lround(255.0 * taps[i] * taps[j] / 729.0));
    }
  }
  EXPECT_EQ(alpha, expected);
}

TEST(StyleText, PaintsShadowThenOutlineThenFill) {
  TextStyle style;
  style.outline = 2;  // weight 1 up to distance 1.5, then 0.5 at distance 2: columns 5 to 9
  style.outline_color = {0, 0, 255, 255};
  style.shadow_offset = {2, 0};  // the shadow of the outline: columns 7 to 11
  style.shadow_color = {0, 255, 0, 255};
  const TextLook look{style, 40, 0xFF0000FF, Align::Start, false, true};
  const picture::Frame f = style_text(dot_mask(), look, 5, 1);
  EXPECT_EQ(pixel_at(f, 4, 7)[3], 0);
  EXPECT_EQ(pixel_at(f, 5, 7), (Pixel{0, 0, 255, 127}));  // outline at half weight
  EXPECT_EQ(pixel_at(f, 6, 7), (Pixel{0, 0, 255, 255}));  // outline
  EXPECT_EQ(pixel_at(f, 7, 7), (Pixel{255, 0, 0, 255}));  // fill on top of both
  // The outline has g = 127 here and the shadow beneath is full, so h = 128: green is 255 × 128 ÷
  // 255 = 128 and blue 127. A default blur that softened the shadow would break these values.
  EXPECT_EQ(pixel_at(f, 9, 7), (Pixel{0, 128, 127, 255}));  // half outline over the shadow
  EXPECT_EQ(pixel_at(f, 10, 7), (Pixel{0, 255, 0, 255}));  // shadow alone
  EXPECT_EQ(pixel_at(f, 11, 7), (Pixel{0, 255, 0, 127}));
  EXPECT_EQ(pixel_at(f, 12, 7)[3], 0);

  // An outline below 0.05 px is not drawn: only the fill remains.
  style.outline = 0.04f;
  const TextLook plain{style, 40, 0xFF0000FF, Align::Start, false, false};
  const picture::Frame g = style_text(dot_mask(), plain, 5, 1);
  EXPECT_EQ(pixel_at(g, 6, 7)[3], 0);
  EXPECT_EQ(pixel_at(g, 7, 7), (Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace zelvan::media
