// The scopes: where pixels land in the counter grids, the pictures drawn from the counts, and
// when the refresh remakes them.
#include <gtest/gtest.h>

#include <array>

#include "app/scopes/scopes.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using scopes::Cell;
using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb background{8, 10, 14};
constexpr Rgb graticule{40, 44, 54};

picture::Frame solid(std::uint32_t w, std::uint32_t h, Rgb rgb) {
  return *picture::Frame::solid(w, h, rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xff000000u);
}

Rgb at(const picture::Frame& f, std::uint32_t row, std::uint32_t column) {
  const std::uint8_t* p = f.data.data() + (std::size_t{row} * f.width + column) * 4;
  EXPECT_EQ(p[3], 255);
  return {p[0], p[1], p[2]};
}

// The look of a waveform cell hit `c` times, and of a vectorscope cell.
Rgb wave_hit(std::uint32_t c) {
  const auto g = static_cast<std::uint8_t>(std::min(c, 12u) * 16 + 60);
  return {std::uint8_t(g / 3), g, std::uint8_t(g / 3)};
}
Rgb vector_hit(std::uint32_t c) {
  const auto v = static_cast<std::uint8_t>(std::min(c, 10u) * 18 + 70);
  return {v, v, v};
}

TEST(Scopes, VectorscopeCellsOfThePrimariesAndNeutrals) {
  struct Case {
    Rgb rgb;
    Cell cell;
  };
  for (const Case& c : {Case{{255, 0, 0}, {0, 76}}, Case{{0, 255, 0}, {189, 22}}, Case{{0, 0, 255}, {108, 199}},
                        Case{{0, 0, 0}, {99, 99}}, Case{{255, 255, 255}, {99, 99}}, Case{{128, 128, 128}, {99, 99}}})
    EXPECT_EQ(scopes::vectorscope_cell(c.rgb[0], c.rgb[1], c.rgb[2]), c.cell)
        << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
}

TEST(Scopes, WaveformRowsByLumaAndColumnsSpreadOverTheWidth) {
  EXPECT_EQ(scopes::waveform_cell(0, 0, 0, 0, 640), (Cell{199, 0}));
  EXPECT_EQ(scopes::waveform_cell(255, 255, 255, 639, 640), (Cell{0, 359}));
  // ((0.7152·128 + 0.2126·128) + 0.0722·128) / 255 × 199 = 99.89…
  EXPECT_EQ(scopes::waveform_cell(128, 128, 128, 320, 640), (Cell{100, 180}));
  EXPECT_EQ(scopes::waveform_cell(0, 255, 0, 299, 300), (Cell{57, 358}));
  EXPECT_EQ(scopes::waveform_cell(0, 0, 0, 5000, 5001), (Cell{199, 359}));
}

TEST(Scopes, BlackAndWhiteFramesLightOneRowAndTheCentre) {
  for (const auto& [rgb, row] : {std::pair{Rgb{0, 0, 0}, 199u}, std::pair{Rgb{255, 255, 255}, 0u}}) {
    const auto pictures = scopes::compute(solid(640, 360, rgb));
    const auto& wave = pictures.waveform;
    ASSERT_EQ(wave.width, 360u);
    ASSERT_EQ(wave.height, 200u);
    for (std::uint32_t column = 0; column < 360; ++column)
      ASSERT_EQ(at(wave, row, column), wave_hit(180)) << column;  // 180 sampled rows: full brightness
    EXPECT_EQ(at(wave, 49, 10), graticule);
    EXPECT_EQ(at(wave, 50, 10), background);
    EXPECT_EQ(at(wave, 149, 359), graticule);

    const auto& vector = pictures.vectorscope;
    ASSERT_EQ(vector.width, 200u);
    ASSERT_EQ(vector.height, 200u);
    for (std::uint32_t r = 0; r < 200; ++r)
      for (std::uint32_t c = 0; c < 200; ++c)
        if (r == 99 && c == 99) EXPECT_EQ(at(vector, r, c), vector_hit(180 * 320));
        else ASSERT_TRUE(at(vector, r, c) == background || at(vector, r, c) == graticule) << r << "," << c;
  }
}

TEST(Scopes, CountsBelowFullBrightnessAndTheGraticule) {
  // One pixel per sampled column of a single sampled row: each waveform cell counts 1 (step 3
  // at 1080 wide; with step 1 the count would be 3).
  const auto pictures = scopes::compute(solid(1080, 2, {0, 0, 0}));
  for (const std::uint32_t column : {0u, 1u, 200u, 359u}) EXPECT_EQ(at(pictures.waveform, 199, column), wave_hit(1));
  EXPECT_EQ(at(pictures.vectorscope, 99, 99), vector_hit(540));

  const auto& vector = scopes::compute(solid(2, 1, {255, 0, 0})).vectorscope;
  EXPECT_EQ(at(vector, 0, 76), vector_hit(1));
  EXPECT_EQ(at(vector, 100, 30), graticule);   // horizontal axis
  EXPECT_EQ(at(vector, 30, 100), graticule);   // vertical axis
  EXPECT_EQ(at(vector, 163, 164), graticule);  // on the ring: √(64² + 63²) = 89.8
  EXPECT_EQ(at(vector, 150, 150), background);
  EXPECT_EQ(at(vector, 100, 100), graticule);  // the axes cross
  EXPECT_EQ(at(vector, 99, 99), background);
}

TEST(Scopes, NarrowFramesSpreadAndOddHeightsSampleTheLastRow) {
  // 300 wide: every pixel sampled, columns x·360 div 300.
  const auto narrow = scopes::compute(solid(300, 1, {255, 255, 255})).waveform;
  EXPECT_EQ(at(narrow, 0, 0), wave_hit(1));
  EXPECT_EQ(at(narrow, 0, 1), wave_hit(1));
  EXPECT_EQ(at(narrow, 0, 358), wave_hit(1));
  EXPECT_EQ(at(narrow, 0, 5), graticule);  // 5·300 div 360 is not a whole pixel
  EXPECT_EQ(at(narrow, 0, 359), graticule);

  // Rows 0 and 2 of three are sampled: the white last row shows.
  picture::Frame odd = solid(360, 3, {0, 0, 0});
  for (std::size_t i = 2 * 360 * 4; i < odd.data.size(); ++i) odd.data[i] = 255;
  const auto pictures = scopes::compute(odd);
  EXPECT_EQ(at(pictures.waveform, 0, 17), wave_hit(1));
  EXPECT_EQ(at(pictures.waveform, 199, 17), wave_hit(1));
}

TEST(Scopes, FullBrightnessAboveTwelveAndTenAndNothingCarriedOver) {
  const picture::Frame frame = solid(640, 26, {0, 0, 255});  // 13 sampled rows
  const auto first = scopes::compute(frame);
  const auto blue_row = scopes::waveform_cell(0, 0, 255, 0, 640).row;
  EXPECT_EQ(at(first.waveform, blue_row, 5), wave_hit(26));
  EXPECT_EQ(at(first.waveform, blue_row, 5), (Rgb{84, 252, 84}));
  EXPECT_EQ(at(first.vectorscope, 108, 199), (Rgb{250, 250, 250}));
  const auto second = scopes::compute(frame);
  EXPECT_EQ(second.waveform, first.waveform);
  EXPECT_EQ(second.vectorscope, first.vectorscope);
  // Counts start from zero each time: one hit stays one hit.
  const picture::Frame dot = solid(2, 1, {0, 0, 255});
  (void)scopes::compute(dot);
  const auto again = scopes::compute(dot);
  EXPECT_EQ(at(again.vectorscope, 108, 199), vector_hit(1));
  EXPECT_EQ(at(again.waveform, blue_row, 0), wave_hit(1));
}

TEST_F(StudioTest, ScopesRemadeOnlyOnTheScopesTabOnEveryThirdTickWithNewPictures) {
  Studio& s = start();
  auto tick = [&](bool new_pictures) {
    if (new_pictures) mix();
    send(Message::Tick{});
  };
  for (int i = 0; i < 3; ++i) tick(true);
  EXPECT_FALSE(s.waveform);  // the Mixer tab

  send(Message::SidePanel{SidePanel::Scopes});
  tick(true);
  tick(true);
  EXPECT_FALSE(s.waveform);
  tick(true);  // tick 6
  ASSERT_TRUE(s.waveform && s.vectorscope);
  EXPECT_EQ(s.waveform->picture().width, 360u);
  EXPECT_EQ(s.vectorscope->picture().height, 200u);
  const auto wave = s.waveform->id(), vector = s.vectorscope->id();

  for (int i = 0; i < 3; ++i) tick(false);  // tick 9 without new pictures
  EXPECT_EQ(s.waveform->id(), wave);
  tick(true);
  tick(true);
  EXPECT_EQ(s.waveform->id(), wave);
  tick(true);  // tick 12
  EXPECT_NE(s.waveform->id(), wave);
  EXPECT_NE(s.vectorscope->id(), vector);

  const auto shown = s.waveform->id();
  send(Message::SidePanel{SidePanel::Mixer});
  for (int i = 0; i < 6; ++i) tick(true);
  EXPECT_EQ(s.waveform->id(), shown);  // kept for when the tab comes back
}

}  // namespace
}  // namespace zelvan::studio::testing
