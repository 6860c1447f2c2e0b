#include "app/windows/multiview/tiles.hpp"

namespace zelvan::studio {

ui::canvas::Rect Tiles::picture_rect(ui::canvas::Rect bounds, float aspect) {
  const float w = bounds.width, h = bounds.height;
  const bool bars_beside = w / h > aspect;
  const float width = bars_beside ? h * aspect : w;
  const float height = bars_beside ? h : w / aspect;
  return {bounds.x + (w - width) / 2, bounds.y + (h - height) / 2, width, height};
}

ui::canvas::Rect Tiles::tile_rect(ui::canvas::Rect picture, const std::array<float, 4>& share) {
  const auto [x, y, width, height] = share;
  return {picture.x + x * picture.width, picture.y + y * picture.height, width * picture.width + 1,
          height * picture.height + 1};
}

std::vector<ui::canvas::Shape> Tiles::draw(const std::monostate&, ui::canvas::Rect bounds,
                                           ui::canvas::Cursor) const {
  const auto picture = picture_rect(bounds, aspect);
  std::vector<ui::canvas::Shape> shapes;
  shapes.reserve(tiles.size());
  for (const Tile& tile : tiles)
    shapes.emplace_back(ui::canvas::Image{tile.image.picture(), tile_rect(picture, tile.rect)});
  return shapes;
}

}  // namespace zelvan::studio
