// Title cards: placement of the bar and the accent stripe, the second line, wrapping and sizes.
#include <gtest/gtest.h>
#include <png.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <array>
#include <cstdint>

#include "zelvan/base/log.hpp"
#include "zelvan/media/title.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

Pixel at(const picture::Frame& frame, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = frame.data.data() + (std::size_t{y} * frame.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The smallest box holding every pixel that is not fully transparent: x0, y0, x1, y1 (ends excluded).
struct Bounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Bounds drawn_bounds(const picture::Frame& frame) {
  Bounds b{static_cast<int>(frame.width), static_cast<int>(frame.height), 0, 0};
  for (std::uint32_t y = 0; y < frame.height; ++y)
    for (std::uint32_t x = 0; x < frame.width; ++x)
      if (at(frame, x, y)[3] != 0) {
        b.x0 = std::min(b.x0, static_cast<int>(x));
        b.y0 = std::min(b.y0, static_cast<int>(y));
        b.x1 = std::max(b.x1, static_cast<int>(x) + 1);
        b.y1 = std::max(b.y1, static_cast<int>(y) + 1);
      }
  return b;
}

// The default bar colour over transparent black: each channel darkened by the opacity.
constexpr Pixel bar{16 * 220 / 255, 20 * 220 / 255, 32 * 220 / 255, 220};
constexpr Pixel accent{47, 124, 246, 255};
constexpr Pixel clear{0, 0, 0, 0};

struct Geometry {
  std::uint32_t width;
  std::uint32_t height;
  int stripe;           // accent stripe width (LowerThird), twice the line height of the others
  int lower_x0;         // LowerThird bar origin
  int lower_bottom;     // LowerThird bar end (excluded)
  int banner_y0;        // TopBanner bar origin
};

class CardGeometry : public ::testing::TestWithParam<Geometry> {};

TEST_P(CardGeometry, LowerThirdBarEndsAt88PercentWithTheStripeLeftOfIt) {
  const Geometry g = GetParam();
  const picture::Frame frame = title::render(TitleSpec{}, g.width, g.height);
  ASSERT_EQ(frame.data.size(), std::size_t{g.width} * g.height * 4);
  const Bounds b = drawn_bounds(frame);
  EXPECT_EQ(b.x0, g.lower_x0 - g.stripe);
  EXPECT_EQ(b.y1, g.lower_bottom);
  const int row = g.lower_bottom - 1;
  EXPECT_EQ(at(frame, g.lower_x0 - g.stripe - 1, row), clear);
  EXPECT_EQ(at(frame, g.lower_x0 - g.stripe, row), accent);
  EXPECT_EQ(at(frame, g.lower_x0 - 1, row), accent);
  EXPECT_EQ(at(frame, g.lower_x0, row), bar);
  EXPECT_EQ(at(frame, g.lower_x0, g.lower_bottom), clear);
  EXPECT_EQ(at(frame, g.lower_x0 - 1, b.y0), accent);  // the stripe spans the bar's height
  int white = 0;  // the headline's glyph cores, in the text colour over the bar
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = g.lower_x0; x < b.x1; ++x) white += at(frame, x, y) == Pixel{255, 255, 255, 255};
  EXPECT_GT(white, 50);
}

TEST_P(CardGeometry, CentredLayoutsDrawAHalfStripeAlongTheBarsBottom) {
  const Geometry g = GetParam();
  TitleSpec spec;
  spec.layout = TitleLayout::TopBanner;
  const picture::Frame frame = title::render(spec, g.width, g.height);
  const Bounds b = drawn_bounds(frame);
  EXPECT_EQ(b.y0, g.banner_y0);
  EXPECT_EQ(b.x0, (static_cast<int>(g.width) - (b.x1 - b.x0)) / 2);
  const int line = g.stripe / 2;
  EXPECT_EQ(at(frame, b.x0, b.y1 - line), accent);
  EXPECT_EQ(at(frame, b.x1 - 1, b.y1 - 1), accent);
  EXPECT_EQ(at(frame, b.x0, b.y1 - line - 1), bar);
  EXPECT_EQ(at(frame, b.x0, b.y0), bar);

  spec.layout = TitleLayout::Centered;
  const Bounds centred = drawn_bounds(title::render(spec, g.width, g.height));
  EXPECT_EQ(centred.x0, b.x0);
  EXPECT_EQ(centred.y0, (static_cast<int>(g.height) - (b.y1 - b.y0)) / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CardGeometry,
                         ::testing::Values(Geometry{1920, 1080, 10, 134, 950, 64}, Geometry{1280, 720, 6, 89, 633, 43}));

TEST(Card, SecondLineOfOnlySpacesIsLeftOutWithItsGap) {
  TitleSpec spec;
  const picture::Frame plain = title::render(spec, 1280, 720);
  spec.subline = "   ";
  EXPECT_EQ(title::render(spec, 1280, 720), plain);
  spec.subline = "Second line";
  const Bounds two = drawn_bounds(title::render(spec, 1280, 720));
  const Bounds one = drawn_bounds(plain);
  EXPECT_EQ(two.y1, one.y1);  // the LowerThird box grows upwards
  EXPECT_GE(one.y0 - two.y0, 4 + 38 * 720 / 1080);  // gap plus at least one line of the smaller size
}

TEST(Card, HeadlineWiderThanTheFrameWrapsAndTheBarGrowsByWholeLines) {
  TitleSpec spec;
  const Bounds one = drawn_bounds(title::render(spec, 1920, 1080));
  spec.headline.clear();
  for (int i = 0; i < 12; ++i) spec.headline += "Headline ";
  const Bounds many = drawn_bounds(title::render(spec, 1920, 1080));
  const int extra = (many.y1 - many.y0) - (one.y1 - one.y0);
  EXPECT_GT(extra, 0);
  EXPECT_EQ(extra % 80, 0) << extra;
  EXPECT_LE(many.x1 - many.x0, 10 + 24 * 2 + static_cast<int>(0.8f * 1920));
}

TEST(Card, ZeroSizedFrameIsEmpty) {
  EXPECT_TRUE(title::render(TitleSpec{}, 0, 720).data.empty());
  EXPECT_TRUE(title::render(TitleSpec{}, 1280, 0).data.empty());
}

TEST(Card, MissingPictureLeavesTheCardWithoutADisc) {
  TitleSpec spec;
  const picture::Frame plain = title::render(spec, 1280, 720);
  spec.avatar = "/nonexistent/avatar.png";
  EXPECT_EQ(title::render(spec, 1280, 720), plain);
}

class CardPicture : public testing::TempEnv {};

TEST_F(CardPicture, UnreadablePictureIsOneDebugLinePerPath) {
  // One sink for the process: a logger's sink list must not change while other threads may log.
  static const auto sink = [] {
    auto made = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    logger("zelvan_media::render")->sinks().push_back(made);
    return made;
  }();
  const auto log = logger("zelvan_media::render");
  const auto level = log->level();
  log->set_level(spdlog::level::trace);
  TitleSpec spec;
  spec.avatar = write("broken.png", "not a picture");
  for (int poll = 0; poll < 3; ++poll) title::render(spec, 320, 180);
  log->set_level(level);
  std::vector<spdlog::level::level_enum> levels;
  for (const auto& message : sink->last_raw())
    if (std::string_view(message.payload.data(), message.payload.size()).find(root().string()) != std::string_view::npos)
      levels.push_back(message.level);
  EXPECT_EQ(levels, std::vector{spdlog::level::debug});
}

TEST_F(CardPicture, PictureIsStretchedIntoADiscAndItsTransparentPixelsShowTheBar) {
  // 200 × 100: left half opaque red, right half fully transparent.
  picture::Frame picture = picture::Frame::blank(200, 100).value();
  for (std::uint32_t y = 0; y < 100; ++y)
    for (std::uint32_t x = 0; x < 100; ++x) {
      std::uint8_t* p = picture.data.data() + (std::size_t{y} * 200 + x) * 4;
      p[0] = 255;
      p[3] = 255;
    }
  const auto path = root() / "avatar.png";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 200;
  image.height = 100;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.data.data(), 0, nullptr));

  TitleSpec spec;
  const Bounds plain = drawn_bounds(title::render(spec, 1920, 1080));
  spec.avatar = path;
  const picture::Frame frame = title::render(spec, 1920, 1080);
  const Bounds b = drawn_bounds(frame);
  const int pad = 24;
  const int d = (b.y1 - b.y0) - 2 * pad;  // the disc is as tall as the text block
  EXPECT_EQ(b.y0, plain.y0);
  EXPECT_EQ(b.x1 - plain.x1, d + pad);  // the texts move right by the disc and a pad
  const int left = 134 + pad;
  const int top = b.y0 + pad;
  EXPECT_EQ(at(frame, left + d / 4, top + d / 2), (Pixel{255, 0, 0, 255}));   // stretched red half
  EXPECT_EQ(at(frame, left + 3 * d / 4, top + d / 2), bar);                    // transparent half
  EXPECT_EQ(at(frame, left + 1, top + 1), bar);                                // outside the disc
}

TEST(Card, FillRectClipsAndBlendsWithTheCardRule) {
  picture::Frame frame = picture::Frame::blank(4, 2).value();
  title::fill_rect(frame, -2, 1, 4, 5, 0x80FF0000);  // blue at opacity 128
  EXPECT_EQ(at(frame, 0, 0), clear);
  EXPECT_EQ(at(frame, 1, 1), (Pixel{0, 0, 255 * 128 / 255, 128}));
  EXPECT_EQ(at(frame, 2, 1), clear);
  title::fill_rect(frame, 0, 1, 1, 1, 0x80FF0000);
  EXPECT_EQ(at(frame, 0, 1), (Pixel{0, 0, (255 * 128 + 128 * 127) / 255, 128 + 128 * 127 / 255}));
}

}  // namespace
}  // namespace zelvan::media
