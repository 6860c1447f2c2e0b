#pragma once
// The folder the LAN live stream is written to and the remote-control server reads from. Other
// users must not be able to read it, plant files in it or swap it for a link: it is
// $XDG_RUNTIME_DIR/zelvan-livelan when the session has a runtime folder, else a folder made
// once per run under the temporary folder with a random name. Either way it is ours, a real
// folder (not a link) and closed to everybody else, or it is refused.
//
// Threads: both functions may be called from any thread.
#include <filesystem>

#include "zelvan/base/result.hpp"

namespace zelvan::studio::outputs {

// Makes the folder when it is missing and checks it; the same path for the whole run.
Result<std::filesystem::path> livelan_dir();

// Removes everything inside the folder, leaving the folder itself. Links are removed, never
// followed.
Status clear_folder(const std::filesystem::path& folder);

}  // namespace zelvan::studio::outputs
