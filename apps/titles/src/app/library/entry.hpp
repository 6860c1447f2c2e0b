#pragma once
// One template file found in the library folder, and the row the library list shows for it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zelvan/ui/image.hpp"

namespace zelvan::titles::library {

inline constexpr std::uint32_t thumbnail_width = 240;
inline constexpr std::uint32_t thumbnail_height = 135;
// The list shows a page of at most this many entries at a time, and only the page's thumbnails
// are drawn and kept: a folder of thousands costs no more than one page.
inline constexpr std::size_t page_size = 100;

// As the scan makes it: no thumbnail when the file could not be read as a template.
struct Entry {
  std::filesystem::path path;
  std::string name;                                    // the file name without its extension
  std::optional<std::vector<std::uint8_t>> thumbnail;  // 240 × 135 RGBA
};

// As the list shows it: the thumbnail as an image with an id of its own.
struct Item {
  std::filesystem::path path;
  std::string name;
  std::optional<ui::ImageHandle> thumbnail;
};

// The scan's entries as list rows.
std::vector<Item> items_of(std::vector<Entry> entries);

}  // namespace zelvan::titles::library
