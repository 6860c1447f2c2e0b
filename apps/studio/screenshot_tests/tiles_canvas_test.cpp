// The tiles canvas of the output windows painted offscreen: the letterbox bars stay black and
// the tiles meet without a seam.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "app/windows/multiview/tiles.hpp"
#include "zelvan/ui/paint_shapes.hpp"

namespace zelvan::studio::testing {
namespace {

ui::ImageHandle solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>();
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) pixels->insert(pixels->end(), rgba.begin(), rgba.end());
  return ui::ImageHandle(ui::Picture{width, height, pixels->data(), pixels});
}

// Four tiles of a 2 × 2 cut, drawn in list order, into 400 × 400 (bars above and below).
TEST(TilesCanvas, DrawsEachTileInPlaceOverItsNeighbours) {
  const std::array<std::array<std::uint8_t, 4>, 4> colours{{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}};
  Tiles tiles{{}, 2.0f};  // 400 × 200 at y 100
  for (std::size_t i = 0; i < 4; ++i)
    tiles.tiles.push_back({{0.5f * float(i % 2), 0.5f * float(i / 2), 0.5f, 0.5f}, solid(20, 10, colours[i])});
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    ui::paint_shapes(painter, tiles.draw({}, {0, 0, 400, 400}, {}));
  }
  const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
  EXPECT_EQ(at(200, 99), QColor(Qt::black));  // the bar above
  EXPECT_EQ(at(200, 301), QColor(Qt::black));  // ... and below (the last row's extra pixel ends at 301)
  EXPECT_EQ(at(0, 100), QColor(255, 0, 0));
  EXPECT_EQ(at(399, 299), QColor(255, 255, 0));
  // The seams: the left tiles reach one pixel into the right ones; the right tiles are drawn
  // later, so each seam column shows the right-hand colour, and no black line shows anywhere.
  EXPECT_EQ(at(199, 150), QColor(255, 0, 0));
  EXPECT_EQ(at(200, 150), QColor(0, 255, 0));
  EXPECT_EQ(at(150, 199), QColor(255, 0, 0));
  EXPECT_EQ(at(150, 200), QColor(0, 0, 255));
  for (int x = 0; x < 400; ++x)
    for (int y = 100; y < 300; ++y) ASSERT_NE(at(x, y), QColor(Qt::black)) << x << "," << y;

  Tiles none{{}, 16.0f / 9.0f};
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    ui::paint_shapes(painter, none.draw({}, {0, 0, 400, 400}, {}));
  }
  EXPECT_EQ(at(200, 200), QColor(Qt::black));
}

}  // namespace
}  // namespace zelvan::studio::testing
