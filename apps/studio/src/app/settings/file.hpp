#pragma once
// The settings file "studio-settings.json" under "zelvan" in the user's configuration folder:
// read once at start-up, written whole after each change the studio keeps.
//
// A file that exists but cannot be read or parsed is moved aside under a name of its own, so
// that the next save cannot destroy what the user may want back; when it cannot be moved,
// saving stays off for the run. Saves replace the file atomically, readable by the user only,
// in a folder only the user can enter: the file holds stream keys and the remote password.
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/settings/settings.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::studio {

// $XDG_CONFIG_HOME (when absolute) or ~/.config, then "zelvan/studio-settings.json"; none when
// neither folder is known.
std::optional<std::filesystem::path> settings_path();

// The file the settings are saved to, and whether saving is on.
struct SettingsFile {
  std::optional<std::filesystem::path> path;
  bool saving = true;
};

struct LoadedSettings {
  AppSettings settings;  // normalised
  SettingsFile file;
  bool read = false;        // a settings file was read and used
  bool held_remote = false;  // ... and it held the key "remote"
};

// Reads the settings at `path` (defaults when there is none or the file is missing), moving an
// unusable file aside with a warning that gives the error.
LoadedSettings load_settings(std::optional<std::filesystem::path> path);

// The settings a file's text holds, not yet normalised, and whether it held the key "remote".
struct ParsedSettings {
  AppSettings settings;
  bool held_remote = false;
};
Result<ParsedSettings> parse_settings(std::string_view text);

// The settings as the file holds them: two-space pretty JSON, keys in field order.
Result<std::string> settings_text(const AppSettings& settings);

// Writes the settings; a failure is logged and leaves the old file as it was.
Status save_settings(const SettingsFile& file, const AppSettings& settings);

}  // namespace zelvan::studio
