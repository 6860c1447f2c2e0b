#include "zelvan/picture/composite.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zelvan/picture/testing/pixels.hpp"

using namespace zelvan;
using namespace zelvan::picture;
using namespace zelvan::picture::testing;

// ---- composite -------------------------------------------------------------------------------

TEST(Composite, StraightAlphaOver) {
  const BlendCase cases[] = {
      {{200, 100, 50, 255}, 0.001f, {1, 2, 3, 4}, {1, 2, 3, 4}},  // round(0.255) = 0
      {{200, 100, 50, 255}, 1.0f, {1, 2, 3, 4}, {200, 100, 50, 255}},
      {{200, 100, 50, 128}, 1.0f, {0, 0, 0, 0}, {200, 100, 50, 128}},  // pure source colour
      {{200, 100, 50, 128}, 1.0f, {0, 0, 0, 255}, {100, 50, 25, 255}},
      {{200, 100, 50, 0}, 1.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{200, 100, 50, 255}, 0.5f, {0, 0, 0, 255}, {100, 50, 25, 255}},  // a = 128, l = 128
      {{200, 100, 50, 255}, 5.0f, {1, 2, 3, 4}, {200, 100, 50, 255}},
      {{200, 100, 50, 255}, -1.0f, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {{200, 100, 50, 255}, std::numeric_limits<float>::quiet_NaN(), {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const BlendCase& c : cases) {
    picture::Frame dst = filled(1, 1, c.dst);
    composite(dst, filled(1, 1, c.src), 0, 0, {0, 0, 1, 1}, c.opacity);
    EXPECT_EQ(pixel(dst, 0, 0), c.expected) << "opacity " << c.opacity << " alpha " << int(c.src[3]);
  }
}

namespace {

// `src` laid over `dst` (same size) by the rule with plain divisions.
picture::Frame plain_over(const picture::Frame& src, picture::Frame dst, float opacity) {
  const auto a = static_cast<std::uint32_t>(std::round(opacity * 255.0f));
  for (std::size_t p = 0; p < dst.data.size(); p += 4) {
    const std::uint8_t* s = &src.data[p];
    std::uint8_t* d = &dst.data[p];
    const std::uint32_t l = s[3] * a / 255;
    if (l == 0) continue;
    const std::uint32_t m = (255 - l) * d[3] / 255;
    const std::uint32_t o = l + m;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((l * s[c] + m * d[c]) / o);
    d[3] = static_cast<std::uint8_t>(o);
  }
  return dst;
}

}  // namespace

// Every source alpha over every destination alpha against the rule with plain divisions.
TEST(Composite, MatchesPlainIntegerDivisionForEveryAlpha) {
  for_each_vector_width([] {
    for (bool alpha_by_row : {false, true}) {
      const auto [src, dst] = alpha_sweep(alpha_by_row);
      for (float opacity : {1.0f, 0.7f}) {
        picture::Frame out = dst;
        composite(out, src, 0, 0, {0, 0, 256, 256}, opacity);
        EXPECT_TRUE(out == plain_over(src, dst, opacity))
            << "opacity " << opacity << " alpha by row " << alpha_by_row;
      }
    }
  });
}

// Rows whose length is no multiple of the kernels' groups of pixels, with runs of transparent
// and opaque source pixels and of opaque destination pixels among the random ones, starting
// anywhere in a row, and long runs of random ones before runs of transparent and opaque ones.
TEST(Composite, MatchesPlainIntegerDivisionOnRandomRows) {
  constexpr std::uint32_t width = 1203, height = 7;
  picture::Frame src = random_frame(width, height, 11);
  picture::Frame dst = random_frame(width, height, 12);
  for (std::uint32_t x = 0; x < width; ++x) {
    // Row 1 runs of 70 transparent and opaque source pixels; row 2 an opaque destination
    // with a few translucent pixels; row 3 both; row 6 random source alpha, then transparent,
    // then opaque.
    const auto run = static_cast<std::uint8_t>(x / 70 % 2 == 0 ? 0 : 255);
    for (std::uint32_t y : {1u, 3u}) src.data[(y * width + x) * 4 + 3] = run;
    for (std::uint32_t y : {2u, 3u}) dst.data[(y * width + x) * 4 + 3] = x % 50 == 7 ? 100 : 255;
    if (x >= 640) src.data[(6 * width + x) * 4 + 3] = x < 900 ? 0 : 255;
  }
  for_each_vector_width([&] {
    for (float opacity : {1.0f, 0.7f}) {
      picture::Frame out = dst;
      composite(out, src, 0, 0, {0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)},
                opacity);
      EXPECT_TRUE(out == plain_over(src, dst, opacity)) << "opacity " << opacity;
    }
  });
}

TEST(Composite, ClipsToTheFrameTheClipRectangleAndTheSource) {
  // Source pixel (x, y) holds red x, green y.
  std::vector<Pixel> grid;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      grid.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255});
  const picture::Frame src = frame_of(4, 4, grid);
  const Pixel bg{9, 9, 9, 9};
  struct Case {
    std::int32_t x, y;
    picture::ClipRect clip;
  };
  for (Case c : {Case{-1, -2, {0, 0, 6, 6}},
                 {3, 3, {0, 0, 6, 6}},
                 {1, 1, {2, 0, 4, 3}},
                 {0, 0, {-5, -5, 100, 100}},
                 {10, 0, {0, 0, 6, 6}},
                 {0, 0, {3, 3, 3, 6}},
                 {-4, 0, {0, 0, 6, 6}},
                 {2147483647, 2147483647, {0, 0, 6, 6}},
                 {-2147483647 - 1, 0, {-2147483647 - 1, 0, 2147483647, 6}}}) {
    picture::Frame dst = filled(6, 6, bg);
    composite(dst, src, c.x, c.y, c.clip, 1.0f);
    for (std::int32_t y = 0; y < 6; ++y)
      for (std::int32_t x = 0; x < 6; ++x) {
        const std::int64_t sx = std::int64_t{x} - c.x;
        const std::int64_t sy = std::int64_t{y} - c.y;
        const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 4 && x >= c.clip.x0 && x < c.clip.x1 &&
                            y >= c.clip.y0 && y < c.clip.y1;
        const Pixel want =
            inside ? Pixel{static_cast<std::uint8_t>(sx), static_cast<std::uint8_t>(sy), 0, 255} : bg;
        ASSERT_EQ(pixel(dst, x, y), want) << "at " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
}

// ---- resize ----------------------------------------------------------------------------------

TEST(Resize, AlphaEdgesKeepTheirColour) {
  // An opaque pixel beside a transparent black one, doubled: the alpha ramps down while the
  // colour stays that of the opaque pixel.
  auto out = resize(frame_of(2, 1, {{200, 100, 50, 255}, {0, 0, 0, 0}}), 4, 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out,
            frame_of(4, 1, {{200, 100, 50, 255}, {200, 100, 50, 191}, {200, 100, 50, 64}, {0, 0, 0, 0}}));
  // Two opaque colours mix by distance.
  auto mixed = resize(frame_of(2, 1, {{0, 0, 0, 255}, {100, 200, 255, 255}}), 4, 1);
  ASSERT_TRUE(mixed);
  EXPECT_EQ(*mixed,
            frame_of(4, 1, {{0, 0, 0, 255}, {25, 50, 64, 255}, {75, 150, 191, 255}, {100, 200, 255, 255}}));
  // Half-transparent neighbours weigh by alpha: (255 × 0.5 × 100 + 0 × ...) / ...
  auto weighted = resize(frame_of(2, 1, {{100, 0, 0, 200}, {0, 100, 0, 50}}), 1, 1);
  ASSERT_TRUE(weighted);
  // v = 0.5: weights 100 and 25, total 125.
  EXPECT_EQ(pixel(*weighted, 0, 0), (Pixel{80, 20, 0, 125}));
}

TEST(Resize, SizesAndEmptySources) {
  auto grown = resize(filled(1, 1, {10, 20, 30, 255}), 7, 5);
  ASSERT_TRUE(grown);
  EXPECT_EQ(*grown, filled(7, 5, {10, 20, 30, 255}));
  auto empty_src = resize(frame_of(0, 3, {}), 4, 2);
  ASSERT_TRUE(empty_src);
  EXPECT_EQ(*empty_src, filled(4, 2, {0, 0, 0, 0}));
  auto at_least_one = resize(filled(3, 3, {1, 2, 3, 255}), 0, 0);
  ASSERT_TRUE(at_least_one);
  EXPECT_EQ(*at_least_one, filled(1, 1, {1, 2, 3, 255}));
  EXPECT_FALSE(resize(filled(1, 1, {1, 2, 3, 255}), 100000, 100000));
  // The same size gives the same picture.
  const picture::Frame src = random_frame(17, 9, 5);
  picture::Frame opaque = src;
  for (std::size_t i = 3; i < opaque.data.size(); i += 4) opaque.data[i] = 255;
  auto same = resize(opaque, 17, 9);
  ASSERT_TRUE(same);
  EXPECT_EQ(*same, opaque);
}

// The resampling written out pixel by pixel in single precision with std::round, against which
// the vectorised rows must agree byte for byte (no reordering, no fused multiply-add).
TEST(Resize, MatchesTheFormulaOnRandomPictures) {
  picture::Frame src = random_frame(37, 23, 9);
  // Whole transparent and opaque patches besides the random alpha.
  for (std::size_t p = 0; p < 37 * 8; ++p) src.data[p * 4 + 3] = p % 37 < 18 ? 0 : 255;
  for (auto [w, h] : {std::pair{50u, 31u}, {20u, 11u}, {37u, 5u}, {3u, 60u}}) {
    picture::Frame expected = filled(w, h, {0, 0, 0, 0});
    const float fx = 37.0f / static_cast<float>(w);
    const float fy = 23.0f / static_cast<float>(h);
    for (std::uint32_t j = 0; j < h; ++j)
      for (std::uint32_t i = 0; i < w; ++i) {
        const float u = std::min(std::max((static_cast<float>(i) + 0.5f) * fx - 0.5f, 0.0f), 36.0f);
        const float v = std::min(std::max((static_cast<float>(j) + 0.5f) * fy - 0.5f, 0.0f), 22.0f);
        const auto x0 = static_cast<std::uint32_t>(std::floor(u));
        const auto y0 = static_cast<std::uint32_t>(std::floor(v));
        const std::uint32_t x1 = std::min(x0 + 1, 36u);
        const std::uint32_t y1 = std::min(y0 + 1, 22u);
        const float tx = u - static_cast<float>(x0);
        const float ty = v - static_cast<float>(y0);
        const Pixel p00 = pixel(src, x0, y0), p10 = pixel(src, x1, y0), p01 = pixel(src, x0, y1),
                    p11 = pixel(src, x1, y1);
        const float w00 = (1.0f - tx) * (1.0f - ty) * static_cast<float>(p00[3]);
        const float w10 = tx * (1.0f - ty) * static_cast<float>(p10[3]);
        const float w01 = (1.0f - tx) * ty * static_cast<float>(p01[3]);
        const float w11 = tx * ty * static_cast<float>(p11[3]);
        const float total = w00 + w10 + w01 + w11;
        if (total <= 0.0f) continue;
        auto byte = [](float x) {
          return static_cast<std::uint8_t>(std::clamp(std::round(x), 0.0f, 255.0f));
        };
        std::uint8_t* d = &expected.data[(std::size_t{j} * w + i) * 4];
        for (int c = 0; c < 3; ++c)
          d[c] = byte((w00 * static_cast<float>(p00[c]) + w10 * static_cast<float>(p10[c]) +
                       w01 * static_cast<float>(p01[c]) + w11 * static_cast<float>(p11[c])) /
                      total);
        d[3] = byte(total);
      }
    auto out = resize(src, w, h);
    ASSERT_TRUE(out);
    EXPECT_TRUE(*out == expected) << w << "x" << h;
  }
}
