// The picture effects checked against hand-computed pixels and against plain per-pixel
// renderings of their float rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "effects_support.hpp"
#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {
namespace {

using picture::Frame;
using testing::Pixel;
using testing::pixel;
using testing::random_picture;

// Every pixel tells where it is: R, G = x, y (modulo 256), B = x / 256 + 16 · (y / 256), opaque.
Frame coordinates(std::uint32_t width, std::uint32_t height) {
  Frame frame = Frame::blank(width, height).value();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = (std::size_t{y} * width + x) * 4;
      frame.data[at] = std::uint8_t(x), frame.data[at + 1] = std::uint8_t(y);
      frame.data[at + 2] = std::uint8_t(x / 256 + 16 * (y / 256)), frame.data[at + 3] = 255;
    }
  return frame;
}

Frame single(Pixel p) {
  Frame frame = Frame::blank(1, 1).value();
  std::copy(p.begin(), p.end(), frame.data.begin());
  return frame;
}

// ---- view ----

// The view into a picture whose bytes are left from earlier use, as pooled pictures are.
Frame viewed(const Frame& source, const View& v) {
  Frame out = Frame::solid(source.width, source.height, 0xA5A5A5A5).value();
  view(source, v, out);
  return out;
}

TEST(ViewEffect, IdentityThresholds) {
  const auto with = [](float zoom, float x, float y, float crop) { return View{zoom, x, y, {crop, crop, crop, crop}}; };
  const std::vector<std::tuple<View, bool>> cases = {
      {View{}, true},
      {with(1.0005f, 0.5004f, 0.4996f, 0.0005f), true},
      {with(0.999f, 0.5f, 0.5f, 0.0f), true},
      {with(1.001f, 0.5f, 0.5f, 0.0f), false},
      {with(1.0f, 0.502f, 0.5f, 0.0f), false},
      {with(1.0f, 0.5f, 0.5f, 0.002f), false},
      {with(1.0f, 0.5f, 0.5f, -0.3f), true},
      {with(1.0f, 0.5f, 0.5f, NAN), false},
  };
  for (const auto& [view, identity] : cases)
    EXPECT_EQ(view_is_identity(view), identity) << view.zoom << " " << view.x << " " << view.crop[0];
}

TEST(ViewEffect, ZoomShowsTheClampedWindowByNearestNeighbour) {
  const Frame source = coordinates(1920, 1080);
  // Centred: the central 960 × 540 region, each source pixel doubled.
  const Frame centre = viewed(source, View{2.0f, 0.5f, 0.5f, {}});
  EXPECT_EQ(pixel(centre, 0, 0), pixel(source, 480, 270));
  EXPECT_EQ(pixel(centre, 1, 1), pixel(source, 480, 270));
  EXPECT_EQ(pixel(centre, 2, 2), pixel(source, 481, 271));
  EXPECT_EQ(pixel(centre, 1919, 1079), pixel(source, 1439, 809));
  // x 0: the window is kept inside the picture, so the left half shows.
  const Frame left = viewed(source, View{2.0f, 0.0f, 0.5f, {}});
  EXPECT_EQ(pixel(left, 0, 0), pixel(source, 0, 270));
  EXPECT_EQ(pixel(left, 1919, 0), pixel(source, 959, 270));
  // Below 1 acts as 1.
  const Frame small = viewed(source, View{0.5f, 0.5f, 0.5f, {0.002f, 0, 0, 0}});
  EXPECT_EQ(pixel(small, 100, 100), pixel(source, 100, 100));
}

TEST(ViewEffect, CropLeavesTransparentMarginsAtUnchangedScale) {
  const Frame source = coordinates(400, 200);
  const Frame cropped = viewed(source, View{1.0f, 0.5f, 0.5f, {0.25f, 0, 0, 0}});
  EXPECT_EQ(pixel(cropped, 99, 50), (Pixel{0, 0, 0, 0}));
  for (std::uint32_t x : {100u, 101u, 250u, 399u}) EXPECT_EQ(pixel(cropped, x, 50), pixel(source, x, 50)) << x;
  // 0.8 on a side acts as 0.49.
  const Frame capped = viewed(source, View{1.0f, 0.5f, 0.5f, {0, 0, 0.8f, 0}});
  EXPECT_EQ(pixel(capped, 203, 10), pixel(source, 203, 10));
  EXPECT_EQ(pixel(capped, 204, 10), (Pixel{0, 0, 0, 0}));
}

// ---- colour ----

// The colour rule written out per pixel, as the reference for the table and lattice paths.
Pixel reference_color(Pixel p, const ColorCorrection& cc, const Lut* lut) {
  float c[3] = {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f};
  if (cc.enabled) {
    for (int i = 0; i < 3; ++i) c[i] *= cc.gain[i];
    const float y = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    for (auto& v : c) {
      v = ((v - y) * cc.saturation + y - 0.5f) * cc.contrast + 0.5f + cc.brightness;
      v = clamp_or_low(v, 0.0f, 1.0f);
      v = std::pow(v, 1.0f / std::max(cc.gamma, 0.05f));
    }
  }
  if (lut) {
    const std::size_t n = lut->size;
    std::size_t i[3];
    float d[3];
    for (int k = 0; k < 3; ++k) {
      const float f = clamp_or_low(c[k], 0.0f, 1.0f) * float(n - 1);
      i[k] = std::min(std::size_t(std::floor(f)), n - 2);
      d[k] = f - float(i[k]);
    }
    float out[3] = {};
    for (int corner = 0; corner < 8; ++corner) {
      const std::size_t o[3] = {std::size_t(corner & 1), std::size_t((corner >> 1) & 1), std::size_t(corner >> 2)};
      float w = 1.0f;
      for (int k = 0; k < 3; ++k) w *= o[k] ? d[k] : 1.0f - d[k];
      const auto& e = lut->table[((i[2] + o[2]) * n + i[1] + o[1]) * n + i[0] + o[0]];
      for (int k = 0; k < 3; ++k) out[k] += w * e[k];
    }
    std::copy(out, out + 3, c);
  }
  Pixel result = p;
  for (int k = 0; k < 3; ++k) result[k] = std::uint8_t(std::floor(clamp_or_low(c[k], 0.0f, 1.0f) * 255.0f + 0.5f));
  return result;
}

Lut lattice(std::size_t n, const std::function<std::array<float, 3>(float, float, float)>& of) {
  Lut lut;
  lut.size = n;
  for (std::size_t b = 0; b < n; ++b)
    for (std::size_t g = 0; g < n; ++g)
      for (std::size_t r = 0; r < n; ++r) lut.table.push_back(of(float(r) / float(n - 1), float(g) / float(n - 1), float(b) / float(n - 1)));
  return lut;
}

void color_with(Frame& frame, const ColorCorrection& cc, const Lut* lut) {
  const std::optional<LutLattice> lattice = lut ? std::optional<LutLattice>(*lut) : std::nullopt;
  color(frame, cc, lattice ? &*lattice : nullptr);
}

void expect_within_one(const Frame& got, const Frame& source, const ColorCorrection& cc, const Lut* lut) {
  int worst = 0;
  for (std::uint32_t y = 0; y < got.height; ++y)
    for (std::uint32_t x = 0; x < got.width; ++x) {
      const Pixel want = reference_color(pixel(source, x, y), cc, lut);
      const Pixel have = pixel(got, x, y);
      for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(want[k]) - int(have[k])));
    }
  EXPECT_LE(worst, 1);
}

TEST(ColorEffect, NeutralCorrectionAndIdentityLutKeepEveryPixel) {
  const Frame source = random_picture(64, 32, 1);
  Frame corrected = source;
  color(corrected, ColorCorrection{.enabled = true}, nullptr);
  EXPECT_EQ(corrected, source);
  const Lut identity = lattice(2, [](float r, float g, float b) { return std::array{r, g, b}; });
  Frame looked_up = source;
  color_with(looked_up, ColorCorrection{}, &identity);
  EXPECT_EQ(looked_up, source);
}

TEST(ColorEffect, HandComputedPixels) {
  // Saturation 0: every channel the BT.709 luma.
  Frame grey = single({200, 100, 50, 77});
  color(grey, ColorCorrection{.enabled = true, .saturation = 0.0f}, nullptr);
  // Y = (0.2126·200 + 0.7152·100 + 0.0722·50) / 255 = 117.61 / 255
  EXPECT_EQ(pixel(grey, 0, 0), (Pixel{118, 118, 118, 77}));
  // Gamma 0 acts as 0.05: (128/255)^20 rounds to 0, (252/255)^20 = 0.789 → 201.
  Frame steep = single({128, 252, 255, 255});
  color(steep, ColorCorrection{.enabled = true, .gamma = 0.0f}, nullptr);
  EXPECT_EQ(pixel(steep, 0, 0), (Pixel{0, 201, 255, 255}));
  // Gain, contrast and brightness: 100/255·2 = 0.784, (0.784 − 0.5)·0.5 + 0.5 + 0.1 = 0.742 → 189;
  // 0 gives 0.35 → 89, 1 gives 0.85 → 217.
  Frame toned = single({100, 0, 255, 9});
  color(toned, ColorCorrection{.enabled = true, .brightness = 0.1f, .contrast = 0.5f, .gain = {2.0f, 1.0f, 1.0f}}, nullptr);
  EXPECT_EQ(pixel(toned, 0, 0), (Pixel{189, 89, 217, 9}));
  // An inverting LUT of 3 points.
  const Lut invert = lattice(3, [](float r, float g, float b) { return std::array{1 - r, 1 - g, 1 - b}; });
  Frame inverted = single({0, 64, 255, 1});
  color_with(inverted, ColorCorrection{}, &invert);
  EXPECT_EQ(pixel(inverted, 0, 0), (Pixel{255, 191, 0, 1}));
}

TEST(ColorEffect, FastPathsAgreeWithThePerPixelRuleWithinOne) {
  const Frame source = random_picture(300, 41, 7);  // rows longer than the paths' chunks
  const Lut curve = lattice(5, [](float r, float g, float b) {
    return std::array{r * r, std::sqrt(g), 0.3f + 0.9f * b - 0.2f * r};
  });
  // Entries beyond 0..1 are blended as they are and clamped only when written.
  const Lut wild = lattice(33, [](float r, float g, float b) {
    return std::array{1.5f * g - 0.25f, 2.0f * r * b - 0.5f, std::sin(7.0f * r) + 0.5f};
  });
  const std::vector<std::tuple<ColorCorrection, const Lut*>> cases = {
      {ColorCorrection{.enabled = true, .brightness = -0.05f, .contrast = 1.3f, .gamma = 2.2f, .gain = {1.1f, 0.9f, 1.0f}}, nullptr},
      {ColorCorrection{.enabled = true, .contrast = 0.8f, .saturation = 1.4f, .gamma = 0.7f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 0.3f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 0.9f, .gamma = 0.05f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 1.1f, .gamma = 20.0f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 1.2f, .gamma = 1.8f}, &curve},
      {ColorCorrection{}, &curve},
      {ColorCorrection{.enabled = true, .contrast = -1.0f, .gamma = 0.3f}, &curve},
      {ColorCorrection{.enabled = true, .saturation = 2.5f, .gamma = 0.4f, .gain = {3.0f, 0.2f, 1.0f}}, nullptr},
      {ColorCorrection{.enabled = true, .brightness = -0.45f, .saturation = 0.97f, .gamma = 19.0f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 1.0f, .gamma = 3.0f, .gain = {0.5f, 1.5f, 1.0f}}, nullptr},
      {ColorCorrection{}, &wild},
      {ColorCorrection{.enabled = true, .contrast = 1.2f, .saturation = 0.8f, .gamma = 0.6f}, &wild},
      {ColorCorrection{.enabled = true, .brightness = 0.1f, .contrast = 1.2f, .gamma = 1.6f, .gain = {0.9f, 1.3f, 1.0f}}, &wild},
      {ColorCorrection{.enabled = true, .gamma = 0.05f}, &curve},
      // Powers close to 0 and to 1 are steepest near black: the alpha stays and no byte overflows.
      {ColorCorrection{.enabled = true, .contrast = 1.1f, .saturation = 1.3f, .gamma = 100.0f}, nullptr},
      {ColorCorrection{.enabled = true, .saturation = 0.7f, .gamma = 1e30f}, nullptr},
  };
  for (const auto& [cc, lut] : cases) {
    Frame got = source;
    color_with(got, cc, lut);
    expect_within_one(got, source, cc, lut);
  }
}

TEST(ColorEffect, GradedRowsOfEveryWidthAndGammaAgreeWithThePerPixelRuleWithinOne) {
  // Gammas on both sides of where the power is taken per binade (up to 2.5), rows that end
  // inside a group of eight, and corrections that push values to 0, to 1 and far below 2^-30.
  const std::vector<ColorCorrection> corrections = {
      {.enabled = true, .contrast = 1.1f, .saturation = 1.3f},
      {.enabled = true, .brightness = -0.45f, .contrast = 3.0f, .saturation = 0.6f},
      {.enabled = true,
       .brightness = 0.3f,
       .contrast = 0.2f,
       .saturation = 2.0f,
       .gain = {1.0f, 4.0f, 0.01f}},
  };
  for (const float gamma : {0.4f, 0.7f, 1.0f, 1.8f, 2.2f, 2.5f, 2.6f})
    for (ColorCorrection cc : corrections)
      for (const std::uint32_t width : {1u, 7u, 9u, 300u}) {
        SCOPED_TRACE("gamma " + std::to_string(gamma) + ", width " + std::to_string(width));
        cc.gamma = gamma;
        const Frame source = random_picture(width, 3, width);
        Frame got = source;
        color_with(got, cc, nullptr);
        expect_within_one(got, source, cc, nullptr);
      }
  // Black lifted by a hair: values between 0 and 2^-31, whose powers are all below half a byte.
  Frame black = random_picture(9, 1, 5);
  for (std::size_t i = 0; i < black.data.size(); ++i)
    if (i % 4 != 3) black.data[i] = 0;
  for (const float gamma : {0.4f, 1.8f, 2.5f}) {
    const ColorCorrection lifted{.enabled = true, .brightness = 1e-10f, .saturation = 1.3f, .gamma = gamma};
    Frame got = black;
    color_with(got, lifted, nullptr);
    expect_within_one(got, black, lifted, nullptr);
  }
}

TEST(ColorEffect, LutRowsOfEveryWidthAgreeWithThePerPixelRuleWithinOne) {
  // Rows that end inside a group of four pixels, and lattices at the edges of what 16-bit
  // fixed point holds: entries spread over 8 (the widest it takes), over a little more, and
  // far beyond 0..1 on one side.
  const Lut curve = lattice(5, [](float r, float g, float b) {
    return std::array{r * r, std::sqrt(g), 0.3f + 0.9f * b - 0.2f * r};
  });
  const Lut widest = lattice(3, [](float r, float g, float b) {  // neighbours 8 apart
    const float step = int(2 * (r + g + b) + 0.5f) % 2 == 0 ? 4.0f : -4.0f;
    return std::array{step, -step, 4.0f * b};
  });
  const Lut wider = lattice(9, [](float r, float g, float b) { return std::array{8.5f * r - 4.0f, g, b}; });
  const Lut far = lattice(3, [](float r, float g, float b) { return std::array{r + 500.0f, g - 500.0f, b}; });
  // Beyond 65 points a side the fixed point keeps the table's order instead of one line per
  // cell; unrelated neighbours show a corner taken from the wrong place.
  const Lut scrambled = lattice(66, [](float r, float g, float b) {
    const auto unit = [](float x) { return x - std::floor(x); };
    return std::array{unit(r * 37.1f + g * 11.3f + b * 5.7f), unit(r * 3.3f + g * 29.9f),
                      unit(b * 41.7f - r * 2.1f)};
  });
  const ColorCorrection none{};
  const ColorCorrection graded{.enabled = true, .contrast = 1.2f, .saturation = 0.8f, .gamma = 0.6f};
  const ColorCorrection per_channel{.enabled = true, .brightness = 0.05f, .gamma = 1.4f};
  for (const std::uint32_t width : {1u, 2u, 3u, 5u, 7u, 258u, 263u})
    for (const Lut* lut : {&curve, &widest, &wider, &far, &scrambled})
      for (const ColorCorrection* cc : {&none, &graded, &per_channel}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", LUT size " + std::to_string(lut->size));
        const Frame source = random_picture(width, 3, width);
        Frame got = source;
        color_with(got, *cc, lut);
        expect_within_one(got, source, *cc, lut);
      }
}

TEST(ColorEffect, TheAvx512LookupGivesTheBytesOfTheAvx2One) {
  if (!takes_avx512()) GTEST_SKIP() << "this processor has no AVX-512";
  const Lut curve = lattice(5, [](float r, float g, float b) {
    return std::array{r * r, std::sqrt(g), 0.3f + 0.9f * b - 0.2f * r};
  });
  // Beyond 0..1 on both sides, so that bytes are clamped at both ends.
  const Lut swapped = lattice(33, [](float r, float g, float b) {
    return std::array{4 * b - 1.5f, r, 1.2f - g};
  });
  const ColorCorrection none{};
  const ColorCorrection graded{.enabled = true, .contrast = 1.2f, .saturation = 0.8f, .gamma = 0.6f};
  // Rows of whole groups of eight, one with a group of four and three more after them, and one
  // that spans two of the lookup's runs of pixels.
  for (const std::uint32_t width : {256u, 263u, 1031u})
    for (const Lut* lut : {&curve, &swapped})
      for (const ColorCorrection* cc : {&none, &graded}) {
        SCOPED_TRACE("width " + std::to_string(width) + ", LUT size " + std::to_string(lut->size));
        const Frame source = random_picture(width, 2, width);
        Frame wide = source, narrow = source;
        color_with(wide, *cc, lut);
        limit_kernels_to(Isa::avx2);
        color_with(narrow, *cc, lut);
        limit_kernels_to(Isa::avx512);
        EXPECT_EQ(wide.data, narrow.data);
      }
}

// ---- blur ----

TEST(BlurEffect, RadiusScalesWithHeightAndIsBounded) {
  const std::vector<std::tuple<float, std::uint32_t, std::optional<std::uint32_t>>> cases = {
      {0.5f, 1080, std::nullopt}, {0.0f, 1080, std::nullopt}, {NAN, 1080, std::nullopt},
      {0.6f, 1080, 1u},          {10.0f, 720, 7u},           {1.5f, 1080, 2u},
      {1e30f, 1080, 1920u},
  };
  for (const auto& [strength, height, radius] : cases) EXPECT_EQ(blur_radius(strength, 1920, height), radius) << strength;
}

// One pass written the slow way: every window summed anew.
std::vector<std::uint8_t> reference_pass(const Frame& f, std::uint32_t r, bool horizontal) {
  std::vector<std::uint8_t> out(f.data.size());
  const std::int64_t w = f.width, h = f.height, n = horizontal ? w : h;
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        std::uint32_t sum = 0;
        for (std::int64_t k = -std::int64_t(r); k <= std::int64_t(r); ++k) {
          const std::int64_t at = std::clamp((horizontal ? x : y) + k, std::int64_t{0}, n - 1);
          sum += f.data[((horizontal ? y : at) * w + (horizontal ? at : x)) * 4 + c];
        }
        out[(y * w + x) * 4 + c] = std::uint8_t(sum / (2 * r + 1));
      }
  return out;
}

std::vector<std::uint8_t> passed(const Frame& source, std::uint32_t radius, bool horizontal) {
  std::vector<std::uint8_t> target(source.data.size(), 0xA5);
  box_pass(source.data.data(), target.data(), source.width, source.height, radius, horizontal);
  return target;
}

TEST(BlurEffect, BoxPassRepeatsEdgePixels) {
  // A row 0, 30, 90 with radius 1: (0+0+30)/3, (0+30+90)/3, (30+90+90)/3.
  Frame row = Frame::blank(3, 1).value();
  row.data = {0, 0, 0, 255, 30, 3, 0, 255, 90, 9, 0, 0};
  EXPECT_EQ(passed(row, 1, true), (std::vector<std::uint8_t>{10, 1, 0, 255, 40, 4, 0, 170, 70, 7, 0, 85}));
}

TEST(BlurEffect, BoxPassMatchesWindowSumsForShortAndLongRadii) {
  // More than one block of columns; rows of an odd number of pixels.
  for (const Frame& source : {random_picture(150, 17, 3), random_picture(151, 6, 4)})
    // 0 copies; 200 is longer than both sides; 5000 takes the double-precision division.
    for (const std::uint32_t radius : {0u, 1u, 7u, 30u, 200u, 5000u})
      for (const bool horizontal : {true, false}) {
        EXPECT_EQ(passed(source, radius, horizontal), reference_pass(source, radius, horizontal))
            << source.width << " " << radius << " " << horizontal;
      }
}

TEST(BlurEffect, BlurIsSixPassesWhateverTheScratchHeld) {
  // Radii for one sweep per round over several bands, up to a window taller than the picture,
  // and one long enough for separate passes.
  const Frame source = random_picture(70, 40, 9);
  for (const std::uint32_t radius : {1u, 3u, 30u, 101u}) {
    std::vector<std::uint8_t> want = source.data;
    for (int round = 0; round < 3; ++round)
      for (const bool horizontal : {true, false}) {
        Frame step = source;
        step.data = want;
        want = reference_pass(step, radius, horizontal);
      }
    Frame got = source;
    Frame scratch = random_picture(70, 40, 10);
    blur(got, radius, scratch);
    EXPECT_EQ(got.data, want) << radius;
  }
}

// ---- chroma key ----

TEST(ChromaEffect, HandComputedPixels) {
  const ChromaKey green{.enabled = true, .color = {0, 255, 0}};
  struct Case {
    ChromaKey key;
    Pixel in;
    Pixel out;
  };
  const std::vector<Case> cases = {
      // On the key: transparent (spill leaves nothing to do at a = 0).
      {green, {0, 255, 0, 255}, {0, 255, 0, 0}},
      // White: Cb = Cr = 0, far from green; no channel above the others' mean.
      {ChromaKey{.enabled = true}, {255, 255, 255, 200}, {255, 255, 255, 200}},
      // Similarity 0, smoothness 0 (0.001 → w = 0.0003): only the exact key colour goes.
      {ChromaKey{.enabled = true, .similarity = 0, .smoothness = 0}, {0, 177, 64, 255}, {0, 177, 64, 0}},
      // … one step away it stays, and its green is pulled halfway by the spill: m = 0.125,
      // 0.698 − 0.5·0.6·(0.698 − 0.125) = 0.526 → 134.
      {ChromaKey{.enabled = true, .similarity = 0, .smoothness = 0}, {0, 178, 64, 255}, {0, 134, 64, 255}},
      // Spill on a kept greenish grey: m = 0.5, g = 0.8 → 0.8 − 0.5·0.6·0.3 = 0.71 → 181 (truncated).
      {ChromaKey{.enabled = true, .color = {0, 255, 0}, .similarity = 0, .smoothness = 0.001f},
       {128, 204, 127, 255}, {128, 181, 127, 255}},
      // A blue key suppresses blue.
      {ChromaKey{.enabled = true, .color = {0, 0, 255}, .similarity = 0, .smoothness = 0.001f, .spill = 1.0f},
       {100, 100, 200, 255}, {100, 100, 150, 255}},
  };
  for (const auto& c : cases) {
    Frame f = single(c.in);
    chroma(f, c.key);
    EXPECT_EQ(pixel(f, 0, 0), c.out) << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]);
  }
}

}  // namespace
}  // namespace zelvan::studio
