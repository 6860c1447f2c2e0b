#pragma once
// The library scan: the template files of a folder, in name order, a page of them with their
// thumbnails. Runs on a background thread; it touches nothing but the folder.
#include <filesystem>
#include <vector>

#include "library/entry.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/media/template.hpp"

namespace zelvan::titles::library {

// Whether the file name's extension (after its last dot, which is not the name's first
// character) is "zvtitle" in any ASCII case.
bool is_template_name(const std::filesystem::path& name);

// The folder's template files (folders with such names too, which show as broken), sorted
// by their names in Unicode lower case, nameless first, ties in listing order; an unlistable
// folder gives none.
std::vector<std::filesystem::path> template_paths(const std::filesystem::path& folder);

// The template drawn at rest at 480 × 270, halved, over the checkerboard.
picture::Frame thumbnail(const media::Template& tmpl, std::int64_t now_ms);

// One page of the folder's templates.
struct Page {
  std::vector<Entry> entries;  // at most page_size, from the entry `first` on
  std::size_t first = 0;
  std::size_t total = 0;       // the entries of the whole folder
};

// The page of the folder's entries that starts at `first` (at the last page when the folder
// holds fewer), with their thumbnails; `now_ms` is the wall-clock time clocks show.
Page scan(const std::filesystem::path& folder, std::int64_t now_ms, std::size_t first = 0);

}  // namespace zelvan::titles::library
