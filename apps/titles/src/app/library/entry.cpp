#include "library/entry.hpp"

#include <memory>

namespace zelvan::titles::library {

std::vector<Item> items_of(std::vector<Entry> entries) {
  std::vector<Item> items;
  items.reserve(entries.size());
  for (Entry& e : entries) {
    Item item{std::move(e.path), std::move(e.name), std::nullopt};
    const std::size_t bytes = std::size_t(thumbnail_width) * thumbnail_height * 4;
    if (e.thumbnail && e.thumbnail->size() == bytes) {
      auto pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(*e.thumbnail));
      item.thumbnail =
          ui::ImageHandle(ui::Picture{thumbnail_width, thumbnail_height, pixels->data(), pixels});
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace zelvan::titles::library
