/*
 * Lists a folder's template files in a fixed name order, cuts one page out of that list and draws
 * a thumbnail for each template on it. Listing and sorting cover the whole folder, but only the
 * page's files are loaded and rendered, so a large folder costs little more than its names. A file
 * that fails to load keeps its entry, without a thumbnail.
 */
#include "library/scan.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "zelvan/base/text.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/media/text.hpp"

namespace zelvan::titles::library {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t render_width = 480;
constexpr std::uint32_t render_height = 270;
constexpr std::uint32_t square_side = 8;
// The lowest byte is red, so on a little-endian machine the four bytes copied into a pixel read 2C
// 30 38 FF: red, green, blue, alpha.
constexpr picture::PackedColor dark_square = 0xff38302c;   // #2C3038
constexpr picture::PackedColor light_square = 0xff463c38;  // #383C46

picture::Frame checkerboard() {
  picture::Frame frame = picture::Frame::solid(thumbnail_width, thumbnail_height, dark_square).value();
  for (std::uint32_t y = 0; y < thumbnail_height; ++y)
    for (std::uint32_t x = 0; x < thumbnail_width; ++x)
      if ((x / square_side + y / square_side) % 2 == 0)
        std::memcpy(frame.data.data() + (std::size_t(y) * thumbnail_width + x) * 4, &light_square, 4);
  return frame;
}

struct Named {
  fs::path path;
  std::optional<std::string> key;  // none: the path has no file name
};

}  // namespace

bool is_template_name(const fs::path& name) {
  const std::string text = name.filename().string();
  const auto dot = text.rfind('.');
  // A leading dot starts a hidden name, not an extension: ".zvtitle" is refused, "a.zvtitle"
  // passes.
  if (dot == std::string::npos || dot == 0) return false;
  return ascii_lower(std::string_view(text).substr(dot + 1)) == "zvtitle";
}

std::vector<fs::path> template_paths(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  std::vector<Named> found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // A listing that fails midway keeps the files found up to then.
    if (ec) break;
    const fs::path& path = it->path();
    if (!is_template_name(path)) continue;
    Named named{path, std::nullopt};
    if (path.has_filename()) named.key = unicode_lower(path.filename().string());
    found.push_back(std::move(named));
  }
  std::ranges::stable_sort(found, [](const Named& a, const Named& b) {
    if (!a.key || !b.key) return !a.key && b.key;
    // UTF-8 bytes order as their code points do.
    return *a.key < *b.key;
  });
  std::vector<fs::path> paths;
  paths.reserve(found.size());
  for (Named& n : found) paths.push_back(std::move(n.path));
  return paths;
}

picture::Frame thumbnail(const media::Template& tmpl, std::int64_t now_ms) {
  picture::Frame frame = checkerboard();
  auto title = media::render_timeline(tmpl, tmpl.default_values(), render_width, render_height,
                                      media::Timeline{std::nullopt, std::nullopt, now_ms});
  if (!title) return frame;
  if (auto half = title->scaled(thumbnail_width, thumbnail_height)) frame.draw(*half, {0, 0, 1, 1}, 1.0f);
  return frame;
}

Page scan(const fs::path& folder, std::int64_t now_ms, std::size_t first) {
  const std::vector<fs::path> paths = template_paths(folder);
  Page page;
  page.total = paths.size();
  // Steps back to the last page's start when `first` lies beyond it: with 250 templates and pages
  // of 100, 900 becomes 249 / 100 * 100 = 200. The empty folder is handled apart because size() -
  // 1 would wrap around.
  page.first = paths.empty() ? 0 : std::min(first, (paths.size() - 1) / page_size * page_size);
  const std::size_t end = std::min(paths.size(), page.first + page_size);
  for (std::size_t i = page.first; i < end; ++i) {
    const fs::path& path = paths[i];
    Entry entry{path, media::path_display_text(path.stem()), std::nullopt};
    if (!path.has_filename()) entry.name.clear();
    // A template that loads but cannot be drawn still gets the bare checkerboard, so an absent
    // thumbnail means the load failed.
    if (auto tmpl = media::Template::load(path)) entry.thumbnail = thumbnail(*tmpl, now_ms).data;
    page.entries.push_back(std::move(entry));
  }
  return page;
}

}  // namespace zelvan::titles::library
