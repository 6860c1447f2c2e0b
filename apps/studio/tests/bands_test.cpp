// Operations collected in Bands and run band by band give the bytes of the same operations
// run one after another on the whole picture, whatever the thread count.
#include "engine/bands.hpp"

#include <gtest/gtest.h>

#include <random>

#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

using picture::Frame;

// Large enough that the pool splits the rows into many bands.
constexpr std::uint32_t width = 1280, height = 720;

Frame noise(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
  Frame frame = Frame::blank(w, h).value();
  std::mt19937 random(seed);
  for (auto& byte : frame.data) byte = std::uint8_t(random());
  return frame;
}

TEST(Bands, GiveTheBytesOfTheWholePictureOperationsInTurn) {
  const Frame a = noise(width, height, 1);
  const Frame b = noise(width, height, 2);
  const Frame small = noise(333, 187, 3);

  // The fill is painted over by the put of a picture of another size: opaque black, then the
  // picture stretched.
  Frame expected = Frame::solid(width, height, 0xff000000u).value();
  expected.draw(small, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
  expected.dissolve(a, 0.3f);
  expected.wipe(small, 0.45f);
  expected.draw(b, {0.1f, -0.2f, 1.0f, 1.0f}, 0.5f);
  expected.draw(small, {0.65f, 0.03f, 0.32f, 0.32f}, 1.0f);
  expected.draw(a, {-0.5f, 0.9f, 0.7f, 0.5f}, 0.8f);
  expected.dissolve(small, 0.7f);
  for (std::size_t i = 0; i < expected.data.size(); i += 4) expected.data[i] ^= 0xFF;

  for (const std::size_t threads : {1u, 8u}) {
    ThreadLimit limit(threads);
    Frame canvas = noise(width, height, 5);
    Bands bands(canvas);
    bands.fill(0x80102030u);
    bands.put(small);  // stretched over opaque black
    bands.dissolve(a, 0.3f);
    bands.wipe(small, 0.45f);
    bands.draw(b, {0.1f, -0.2f, 1.0f, 1.0f}, 0.5f);
    bands.draw(small, {0.65f, 0.03f, 0.32f, 0.32f}, 1.0f);
    bands.draw(a, {-0.5f, 0.9f, 0.7f, 0.5f}, 0.8f);
    bands.draw(a, {2.0f, 0.0f, 1.0f, 1.0f}, 1.0f);  // wholly outside: nothing
    bands.dissolve(small, 0.7f);
    bands.add(width * 4, [](Frame& frame, picture::RowSpan rows) {
      for (std::size_t i = rows.first * width * 4; i < rows.last * width * 4; i += 4) frame.data[i] ^= 0xFF;
    });
    bands.run();
    EXPECT_TRUE(canvas == expected) << threads << " threads";
  }
}

TEST(Bands, PutOfTheCanvasSizeCopiesThePicture) {
  const Frame a = noise(width, height, 6);
  Frame canvas = noise(width, height, 7);
  Bands bands(canvas);
  bands.put(a);
  bands.run();
  EXPECT_TRUE(canvas == a);
}

}  // namespace
}  // namespace zelvan::studio
