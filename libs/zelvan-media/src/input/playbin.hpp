#pragma once
// Media files played through "playbin".
#include <filesystem>
#include <memory>
#include <string>

#include "zelvan/media/input.hpp"

namespace zelvan::media {

// The "file://" URI of an absolute path; a relative one is refused (GLib's message), never
// resolved against the current folder.
Result<std::string> file_uri(const std::filesystem::path& path);

// A "playbin" pipeline for a URI, ending in an input's own sink bins (not started, not stored).
Result<gst::Pipeline> make_playbin(const std::shared_ptr<InputRuntime>& input, const std::string& uri);

}  // namespace zelvan::media
