#pragma once
// The titles settings file ("titles.json" in the zelvan configuration folder) and the library
// folder it remembers. Reading never reports a problem: a missing or malformed file means the
// defaults.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan::titles {

struct Settings {
  std::optional<std::filesystem::path> library;  // absent: the default folder

  // The library folder: `library` when set, else default_library_dir().
  std::filesystem::path library_dir() const;

  // The settings in the file at `file`; the defaults when it cannot be read or is not exactly
  // {"library": <string or null>} (unknown members are ignored).
  static Settings read(const std::filesystem::path& file);
  // The settings a file's text holds, by the same rule.
  static Settings parse(std::string_view text);
  // Writes the settings file (creating its folders), replacing the old one only once the new
  // text is whole. Fails when no configuration folder is known, the folder path is not UTF-8 or
  // the file cannot be written.
  Status save() const;
  // What save writes: two-space JSON. Fails when the library path is not UTF-8.
  Result<std::string> text() const;
  friend bool operator==(const Settings&, const Settings&) = default;
};

namespace library {
// "<configuration folder>/zelvan/titles.json"; none when no configuration folder is known.
std::optional<std::filesystem::path> settings_path();
}  // namespace library

// "zelvan Titles" in the user's documents folder, else in the home folder, else in ".".
std::filesystem::path default_library_dir();

}  // namespace zelvan::titles
