#pragma once
// The canvas of an output window: the picture the refresh cut into tiles, put back together
// and letterboxed into the window. It keeps no state and takes no event, so a double click
// reaches the mouse area around it.
#include <optional>
#include <utility>
#include <vector>

#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/canvas.hpp"

namespace zelvan::studio {

struct Tiles {
  std::vector<Tile> tiles;
  float aspect = 16.0f / 9.0f;  // the whole picture's width over its height

  // Where the whole picture lies in a canvas of `bounds`: as large as fits, centred.
  static ui::canvas::Rect picture_rect(ui::canvas::Rect bounds, float aspect);
  // Where a tile is drawn: its share of the picture, one logical pixel wider and higher so
  // that neighbours overlap and no hairline shows between them.
  static ui::canvas::Rect tile_rect(ui::canvas::Rect picture, const std::array<float, 4>& share);

  std::pair<std::optional<Message>, bool> update(std::monostate&, const ui::canvas::Event&, ui::canvas::Rect,
                                                 ui::canvas::Cursor) const {
    return {std::nullopt, false};
  }
  // One image per tile, straight from its pixels; the bars are the window's own black.
  void draw(const std::monostate&, QPainter& painter, ui::canvas::Rect bounds, ui::canvas::Cursor) const;
};

}  // namespace zelvan::studio
