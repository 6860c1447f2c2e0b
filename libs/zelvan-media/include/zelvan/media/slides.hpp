#pragma once
// Presentations as pictures: an office file is converted to PDF by LibreOffice, the PDF is
// rasterised to one PNG per page by pdftoppm, and the pictures are cached in a private
// per-user folder of the temporary folder, one folder per file version and input size, so a
// later start with the same file and size runs no program.
//
// Threads: every function may run on any thread; conversions of the same file at once each
// work in their own folder and the first to finish provides the cache.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "zelvan/base/result.hpp"

namespace zelvan::media::slides {

using namespace std::chrono_literals;

// How long each outside program may run before it is killed, and the flag that ends it early
// (the input's stop flag; none: only the time limits).
struct RunLimits {
  std::chrono::milliseconds office = 2min;
  std::chrono::milliseconds rasteriser = 1min;
  const std::atomic<bool>* stop = nullptr;
};

// The slide pictures of the presentation at `path` rendered `width` pixels wide, in page order.
Result<std::vector<std::filesystem::path>> render_slides(const std::filesystem::path& path, std::uint32_t width,
                                                         std::uint32_t height, const RunLimits& limits = {});

// The entries of `folder` whose extension is exactly "png", sorted byte-wise by path; empty
// when the folder cannot be read.
std::vector<std::filesystem::path> list_pngs(const std::filesystem::path& folder);

// The first of `names` found as an executable regular file: an absolute name as it is, any
// other in the folders of PATH in order (also with ".exe" added); none when none is found.
std::optional<std::filesystem::path> tool(std::initializer_list<std::string_view> names);

}  // namespace zelvan::media::slides
