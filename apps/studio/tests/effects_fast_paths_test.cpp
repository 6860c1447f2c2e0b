// The vectorised effects against the chroma key's plain per-pixel rule, and every effect giving
// the same bytes however many threads share its rows and whichever instruction set runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "effects_support.hpp"
#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/base/parallel.hpp"
#include "zelvan/base/pixel_kernel.hpp"

namespace zelvan::studio {
namespace {

using picture::Frame;
using testing::Pixel;
using testing::pixel;
using testing::random_picture;

// The chroma key written out per pixel.
Pixel reference_chroma(Pixel p, const ChromaKey& key) {
  // The weights of each sum to zero, so every grey, from black to white, has Cb and Cr of about 0.
  // The distance taken below therefore measures colour and not brightness: a grey key matches
  // greys of any level.
  const auto cb = [](float r, float g, float b) { return -0.1146f * r - 0.3854f * g + 0.5f * b; };
  const auto cr = [](float r, float g, float b) { return 0.5f * r - 0.4542f * g - 0.0458f * b; };
  const float kr = float(key.color[0]) / 255.0f, kg = float(key.color[1]) / 255.0f,
              kb = float(key.color[2]) / 255.0f;
  const float t = clamp_or_low(key.similarity, 0.0f, 1.0f) * 0.4f;
  // The lower bound 0.001 keeps w at 0.0003 or more, so the division by w below stays finite even
  // for smoothness 0.
  const float w = clamp_or_low(key.smoothness, 0.001f, 1.0f) * 0.3f;
  // Spill is taken from green or blue, never red. A tie goes to green, which the 120,120,120 key
  // relies on.
  const int k = kg >= kb ? 1 : 2;
  float c[3] = {float(p[0]) / 255.0f, float(p[1]) / 255.0f, float(p[2]) / 255.0f};
  const float d_cb = cb(c[0], c[1], c[2]) - cb(kr, kg, kb);
  const float d_cr = cr(c[0], c[1], c[2]) - cr(kr, kg, kb);
  // Alpha ramps linearly from 0 at distance t to 1 at t + w. Similarity 0.6 and smoothness 0.02
  // give t = 0.24 and w = 0.006, so colours within 0.24 vanish and those from 0.246 on stay whole.
  const float a = clamp_or_low((std::sqrt(d_cb * d_cb + d_cr * d_cr) - t) / w, 0.0f, 1.0f);
  Pixel out;
  // The key scales the alpha the pixel already had, and the product is truncated: 255 at a = 0.5
  // is 127.5, stored as 127.
  out[3] = std::uint8_t(std::floor(clamp_or_low(float(p[3]) * a, 0.0f, 255.0f)));
  // A fully keyed pixel keeps its colour bytes. A spill that is zero, negative or NaN fails the
  // comparison and also leaves the colour alone.
  if (a > 0.0f && key.spill > 0.0f) {
    const float m = (c[0] + c[k == 1 ? 2 : 1]) / 2.0f;
    // Only the excess over the mean of the other two channels is reduced, by half the spill at a =
    // 1 and by nearly all of it as a nears 0. With a blue key, spill 1 and a = 1, blue 200 beside
    // 100 and 100 drops to 150.
    if (c[k] > m) c[k] = c[k] - (1.0f - 0.5f * a) * key.spill * (c[k] - m);
  }
  for (int i = 0; i < 3; ++i) out[i] = std::uint8_t(std::floor(clamp_or_low(c[i], 0.0f, 1.0f) * 255.0f));
  return out;
}

TEST(ChromaEffect, VectorPathGivesThePerPixelRulesBytes) {
  // 257 is one more than a multiple of 8, 16 and 32, so each row leaves a single pixel after the
  // whole groups.
  const Frame source = random_picture(257, 64, 11);
  // Besides ordinary keys these cover both ends of the clamps (similarity 2 and smoothness 5 act
  // as 1), the green and blue tie, and spills that must switch suppression off.
  const std::vector<ChromaKey> keys = {
      ChromaKey{.enabled = true},
      ChromaKey{
          .enabled = true, .color = {0, 0, 255}, .similarity = 0.6f, .smoothness = 0.02f, .spill = 1.0f},
      ChromaKey{
          .enabled = true, .color = {40, 200, 90}, .similarity = 0.0f, .smoothness = 0.0f, .spill = 0.3f},
      ChromaKey{.enabled = true, .color = {120, 120, 120}, .similarity = 2.0f, .smoothness = 5.0f},
      ChromaKey{.enabled = true, .color = {0, 255, 0}, .spill = 0.0f},
      ChromaKey{.enabled = true, .color = {0, 255, 0}, .spill = -1.0f},
      ChromaKey{.enabled = true, .color = {0, 255, 0}, .similarity = NAN, .smoothness = NAN, .spill = NAN},
  };
  for (const ChromaKey& key : keys) {
    Frame got = source;
    chroma(got, key);
    int mismatches = 0;
    // Mismatches are counted so that a broken path reports once per key, not once per pixel. The
    // comparison is exact, alpha included.
    for (std::uint32_t y = 0; y < got.height; ++y)
      for (std::uint32_t x = 0; x < got.width; ++x)
        mismatches += pixel(got, x, y) != reference_chroma(pixel(source, x, y), key);
    EXPECT_EQ(mismatches, 0) << "key " << int(key.color[0]) << "," << int(key.color[1]) << ","
                             << int(key.color[2]) << " similarity " << key.similarity;
  }
}

Lut scrambled_lut(std::size_t size = 9) {
  Lut lut;
  lut.size = size;
  // The periods 7, 5 and 11 make neighbouring entries unlike: in a table of 9, entry 0 is (0, 0,
  // 0), entry 1 is (1/6, 1/4, 1/10) and entry 9, one step along green, is (1/3, 1, 0.9). A corner
  // read from the wrong place then changes the result. All values stay within 0..1.
  for (std::size_t i = 0; i < size * size * size; ++i)
    lut.table.push_back({float(i % 7) / 6.0f, float(i % 5) / 4.0f, float(i % 11) / 10.0f});
  return lut;
}

using NamedEffect = std::pair<std::string, std::function<void(Frame&)>>;

// Every effect, and every path of the colour effect, on a picture in place (the view from
// `source`); `lut` has a fixed-point form.
std::vector<NamedEffect> every_effect(const Frame& source, const LutLattice& lut) {
  // Some of the functions hold `source` and `lut` by reference, so both must outlive the returned
  // list.
  return {
      {"view",
       [&](Frame& f) {
         // This reads `source` and overwrites `f`, so it matches the in-place effects only while
         // `f` starts as a copy of `source`.
         view(source, View{2.5f, 0.3f, 0.6f, {0.1f, 0.05f, 0.2f, 0.0f}}, f);
       }},
      {"color",
       [](Frame& f) {
         // Saturation mixes the three channels through their luma, so one table per channel can't
         // give this result; the contrast-only case below can use one.
         color(f, ColorCorrection{.enabled = true, .saturation = 1.3f, .gamma = 1.8f}, nullptr);
       }},
      {"color table",
       [](Frame& f) { color(f, ColorCorrection{.enabled = true, .contrast = 1.4f}, nullptr); }},
      {"lut", [&](Frame& f) { color(f, ColorCorrection{}, &lut); }},
      {"color and lut",
       [&](Frame& f) {
         color(f, ColorCorrection{.enabled = true, .saturation = 1.3f, .gamma = 1.8f}, &lut);
       }},
      {"per-channel color and lut",
       [&](Frame& f) { color(f, ColorCorrection{.enabled = true, .contrast = 1.2f, .gamma = 1.8f}, &lut); }},
      {"blur",
       [](Frame& f) {
         Frame scratch = Frame::blank(f.width, f.height).value();
         blur(f, 4, scratch);
       }},
      {"blur in separate passes",  // a window too long for the bands' 16-bit sums
       [](Frame& f) {
         Frame scratch = Frame::blank(f.width, f.height).value();
         blur(f, 120, scratch);
       }},
      {"chroma", [](Frame& f) { chroma(f, ChromaKey{.enabled = true, .spill = 0.8f}); }},
  };
}

TEST(Effects, SameBytesWithOneThreadOrMany) {
  // Large enough for the rows to be shared out.
  const Frame source = random_picture(301, 157, 5);
  const LutLattice lut(scrambled_lut());
  const std::vector<NamedEffect> effects = every_effect(source, lut);
  for (const auto& [name, effect] : effects) {
    Frame many = source;
    effect(many);
    Frame one = source;
    {
      // The inner braces end the limit's lifetime before the next effect makes its threaded
      // picture.
      ThreadLimit limit(1);
      effect(one);
    }
    EXPECT_EQ(one, many) << name;
    // Guards against an effect that does nothing, which would pass the equality above.
    EXPECT_NE(many, source) << name;
  }
}

TEST(Effects, EveryInstructionSetGivesTheBytesOfTheBaseline) {
  // Rows ending inside every size of vector, and one longer than the lookup's runs of pixels.
  // A lattice kept per cell, and one beyond 65 points a side kept in the table's order.
  const LutLattice per_cell(scrambled_lut()), in_order(scrambled_lut(66));
  // 263 is 256 + 7 and 1031 is 1024 + 7, so the long rows finish with the same odd remainder that
  // width 7 has alone. The width also seeds the picture.
  for (const std::uint32_t width : {1u, 7u, 263u, 1031u}) {
    const Frame source = random_picture(width, 5, width);
    for (const LutLattice* lut : {&per_cell, &in_order}) {
      for (const auto& [name, effect] : every_effect(source, *lut)) {
        SCOPED_TRACE(name + ", width " + std::to_string(width) + ", LUT size " + std::to_string(lut->size));
        limit_kernels_to(Isa::baseline);
        Frame baseline = source;
        effect(baseline);
        for (const Isa isa : {Isa::avx2, Isa::avx512}) {
          limit_kernels_to(isa);
          // A set the processor lacks is skipped without failing, so on a machine with neither
          // this test compares nothing.
          if ((isa == Isa::avx2 && !takes_avx2_fma()) || (isa == Isa::avx512 && !takes_avx512())) continue;
          Frame wider = source;
          effect(wider);
          EXPECT_EQ(wider, baseline) << (isa == Isa::avx2 ? "AVX2" : "AVX-512");
        }
        limit_kernels_to(Isa::avx512);
      }
    }
  }
}

TEST(Effects, FromAnotherPictureTheBytesOfInPlace) {
  const Frame source = random_picture(263, 9, 8);  // rows longer than a chunk, ending inside a group
  const LutLattice fixed(scrambled_lut());
  Lut wide = scrambled_lut();  // entries spread too far for fixed point: the float lookup
  // One outlier is enough: 40 and -30 lie 70 apart, while fixed point takes a spread of at most 8.
  wide.table[7] = {40.0f, -30.0f, 0.5f};
  const LutLattice floating(wide);
  // Without these two checks a change in when fixed point is chosen could leave both tables on one
  // lookup, and the cases below would still pass.
  ASSERT_TRUE(fixed.fixed);
  ASSERT_FALSE(floating.fixed);
  const ColorCorrection graded{.enabled = true, .saturation = 1.3f, .gamma = 1.8f};
  const ColorCorrection per_channel{.enabled = true, .contrast = 1.4f, .gamma = 0.7f};
  // The last case has neither correction nor table, and the two-picture form must still copy every
  // pixel across.
  const std::vector<std::tuple<std::string, ColorCorrection, const LutLattice*>> colors = {
      {"graded", graded, nullptr},
      {"per channel", per_channel, nullptr},
      {"lut", {}, &fixed},
      {"graded and lut", graded, &fixed},
      {"per channel and lut", per_channel, &fixed},
      {"float lut", {}, &floating},
      {"graded and float lut", graded, &floating},
      {"nothing", {}, nullptr},
  };
  for (const auto& [name, correction, lut] : colors) {
    Frame in_place = source;
    color(in_place, correction, lut);
    // The target starts with a fill unrelated to the source, so pixels the effect fails to write
    // show up as differences.
    Frame into = Frame::solid(source.width, source.height, 0x12345678).value();
    color(source, into, correction, lut);
    EXPECT_EQ(into, in_place) << name;
  }
  for (const ChromaKey& key :
       {ChromaKey{.enabled = true, .spill = 0.8f}, ChromaKey{.enabled = true, .color = {0, 0, 255}}}) {
    Frame in_place = source;
    chroma(in_place, key);
    Frame into = Frame::solid(source.width, source.height, 0x12345678).value();
    chroma(source, into, key);
    EXPECT_EQ(into, in_place) << int(key.color[2]);
  }
  // With 9 rows, radius 4 makes a window of 9, exactly the picture's height, while radius 150
  // makes one of 301, longer than both sides.
  for (const std::uint32_t radius : {4u, 150u}) {  // the one-sweep and the pass-by-pass blur
    Frame scratch = Frame::blank(source.width, source.height).value();
    Frame in_place = source;
    blur(in_place, radius, scratch);
    Frame into = Frame::solid(source.width, source.height, 0x12345678).value();
    // The scratch still holds what the in-place blur left there, so the result must not depend on
    // its earlier contents.
    blur(source, into, radius, scratch);
    EXPECT_EQ(into, in_place) << radius;
  }
}

}  // namespace
}  // namespace zelvan::studio
