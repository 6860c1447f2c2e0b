/*
 * Finds, reads and writes the small JSON file that remembers the library folder. Paths come from
 * environment variables with fallbacks, and a failed read ends in a default Settings, whose unset
 * folder library_dir resolves anew on each call. Saving, by contrast, reports its failures through
 * Status.
 */
#include "library/settings.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/json.hpp"
#include "zelvan/base/user_dirs.hpp"

namespace zelvan::titles {
namespace {

namespace fs = std::filesystem;

// A settings file is a few bytes; anything near this is not one.
constexpr std::uint64_t max_settings_bytes = 1 << 20;

std::optional<fs::path> absolute_env(const char* name) {
  const char* v = std::getenv(name);
  // An empty or relative value counts as unset, so the settings path never depends on the working
  // directory.
  if (!v || !*v || v[0] != '/') return std::nullopt;
  return fs::path(v);
}

std::optional<fs::path> home_dir() { return absolute_env("HOME"); }

// With XDG_CONFIG_HOME unset and HOME=/home/me this gives /home/me/.config.
std::optional<fs::path> config_dir() {
  if (auto dir = absolute_env("XDG_CONFIG_HOME")) return dir;
  if (auto home = home_dir()) return *home / ".config";
  return std::nullopt;
}

}  // namespace

inline auto json_description(json::Of<Settings>) {
  return json::record<Settings>("Settings", json::field("library", &Settings::library));
}

fs::path default_library_dir() {
  constexpr std::string_view folder = "zelvan Titles";
  if (auto docs = user_dir("XDG_DOCUMENTS_DIR")) return *docs / folder;
  if (auto home = home_dir()) return *home / folder;
  return fs::path(".") / folder;
}

fs::path Settings::library_dir() const { return library ? *library : default_library_dir(); }

Settings Settings::read(const fs::path& file) {
  auto text = read_file_bounded(file, {max_settings_bytes});
  if (!text) return {};
  return parse(*text);
}

Settings Settings::parse(std::string_view text) {
  // The record reader also takes a record written as an array of its values; the file is an object.
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has no first character and gives the defaults, as does ["/srv"], which starts with
  // a bracket.
  if (first == std::string_view::npos || text[first] != '{') return {};
  auto settings = json::read<Settings>(text);
  if (!settings) return {};
  return std::move(settings).value();
}

Status Settings::save() const {
  auto file = library::settings_path();
  if (!file) return Error("no configuration folder is known");
  std::error_code ec;
  fs::create_directories(file->parent_path(), ec);  // a failure shows in the write below
  // The text is made before the file is touched, so a path that cannot be written as JSON leaves
  // the old file as it was.
  auto written = text();
  if (!written) return std::move(written).error();
  return write_file_atomic(*file, *written);
}

Result<std::string> Settings::text() const { return json::write(*this, json::Style::Pretty); }

std::optional<fs::path> library::settings_path() {
  auto config = config_dir();
  if (!config) return std::nullopt;
  return *config / "zelvan" / "titles.json";
}

}  // namespace zelvan::titles
