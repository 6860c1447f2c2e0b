#pragma once
// The LAN-live files the server hands out: the HLS playlist and its transport-stream segments,
// read from the LAN-live output's folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelvan::studio::remote {

// The content type a name is served with: the playlist's for ".m3u8", a transport stream's for
// ".ts"; none for any other name, and for one holding "/", "..", or a NUL byte.
std::optional<std::string_view> livelan_type(std::string_view name);

// The whole file `folder`/`name`, when it is a regular file; none for a missing file, a symbolic
// link, a folder, a FIFO or a device (opened without waiting), or a read failure.
// Blocking: call it off the server's network threads.
std::optional<std::string> read_livelan_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace zelvan::studio::remote
