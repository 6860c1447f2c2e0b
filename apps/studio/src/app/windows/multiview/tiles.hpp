#pragma once
// The canvas of an output window: the picture the refresh cut into tiles, put back together
// and letterboxed into the window. It keeps no state and takes no event (it has no `update`),
// so a double click reaches the mouse area around it.
#include <array>
#include <vector>

#include "zelvan/ui/canvas.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::studio {

// One piece of an output window's picture: x, y, width, height as fractions of the picture.
struct Tile {
  std::array<float, 4> rect{};
  ui::ImageHandle image;
};

struct Tiles {
  std::vector<Tile> tiles;
  float aspect = 16.0f / 9.0f;  // the whole picture's width over its height

  // Where the whole picture lies in a canvas of `bounds`: as large as fits, centred.
  static ui::canvas::Rect picture_rect(ui::canvas::Rect bounds, float aspect);
  // Where a tile is drawn: its share of the picture, one logical pixel wider and higher so
  // that neighbours overlap and no hairline shows between them.
  static ui::canvas::Rect tile_rect(ui::canvas::Rect picture, const std::array<float, 4>& share);

  // One image per tile, straight from its pixels, in list order; the bars are the window's
  // own black.
  std::vector<ui::canvas::Shape> draw(const std::monostate&, ui::canvas::Rect bounds,
                                      ui::canvas::Cursor) const;
};

}  // namespace zelvan::studio
