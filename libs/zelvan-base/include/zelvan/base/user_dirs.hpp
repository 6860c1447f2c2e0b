#pragma once
// The user's own folders as the desktop names them (xdg-user-dirs): Documents, Pictures, Videos
// and the like, in the user's language where the desktop made them so.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zelvan {

// The folder named by `key` ("XDG_VIDEOS_DIR"): the environment variable of that name when it
// holds an absolute path, else its line in $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs), "$HOME/…" or an absolute path in quotes. None when neither names
// one; the folder need not exist.
std::optional<std::filesystem::path> user_dir(std::string_view key);

// The same from user-dirs.dirs only, whatever the environment says.
std::optional<std::filesystem::path> user_dirs_entry(std::string_view key);

}  // namespace zelvan
