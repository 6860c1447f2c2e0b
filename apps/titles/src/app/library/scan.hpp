#pragma once
// The library scan: the template files of a folder, in name order, each with a thumbnail.
// Runs on a background thread; it touches nothing but the folder.
#include <filesystem>
#include <vector>

#include "library/entry.hpp"
#include "zelvan/media/frame.hpp"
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
media::Frame thumbnail(const media::Template& tmpl, std::int64_t now_ms);

// The entries of the folder's templates; `now_ms` is the wall-clock time clocks show.
std::vector<Entry> scan(const std::filesystem::path& folder, std::int64_t now_ms);

}  // namespace zelvan::titles::library
