#pragma once
// A name for a new template file that takes no existing one's place.
#include <filesystem>
#include <string_view>

namespace zelvan::titles::library {

// "<folder>/<safe name>.zvtitle", or "<safe name> 2.zvtitle", " 3", … for the first path at
// which nothing exists. The safe name is the template name with each of "*/:<>?\| and the
// double quote made "_", trimmed of white space; "title" when nothing is left.
std::filesystem::path free_path(const std::filesystem::path& folder, std::string_view name);

// "<folder>/<safe name>", or "<safe name> 2", " 3", … for the first path at which nothing
// exists: a folder of its own for each exported frame sequence.
std::filesystem::path free_folder(const std::filesystem::path& folder, std::string_view name);

}  // namespace zelvan::titles::library
