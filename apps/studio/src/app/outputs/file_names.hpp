#pragma once
// Names of recording files and the formats outputs are started with.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "app/settings/settings.hpp"
#include "zelvan/base/result.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::studio::outputs {

// What an output carries decides its bit rate: recordings at least 8000 kbps, streams as
// set, the LAN live stream, virtual camera and NDI at most 3000 kbps.
enum class Use { Recording, Stream, Extra };

// The settings' format for that use; size and frame rate are the studio's video format.
media::OutputConfig output_config(const AppSettings& settings, Use use);

// Letters and digits of any script and "-" kept, every other character "_".
std::string file_safe_name(std::string_view name);

// The local time as "2024-05-01_20-15-03".
std::string file_time_stamp();

// `wanted`, or, when a file of that name exists or the run has used it already, the first free
// of "name-2.ext", "name-3.ext", …. The chosen path is added to `used`.
std::filesystem::path unused_path(const std::filesystem::path& wanted, std::set<std::filesystem::path>& used);

// Makes a recordings folder and its missing parents, each for the user only, like the settings
// folder; folders already there are left as they are. Fails with the system's reason.
Status make_folder(const std::filesystem::path& folder);

}  // namespace zelvan::studio::outputs
