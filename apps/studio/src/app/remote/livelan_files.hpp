#pragma once
// The LAN-live files the server hands out: the HLS playlist and its transport-stream segments,
// read from the LAN-live output's folder.
#include <filesystem>
#include <functional>
#include <memory>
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

// Reads LAN-live files on a thread of its own, one at a time, so that a slow disk never holds a
// network thread. A file that has not changed since it was last read is not read again while any
// connection still holds its bytes: every connection sending it shares that one copy, so clients
// that ask for a segment and never read the answer cost the server one copy, not one each.
class LivelanReader {
 public:
  LivelanReader();
  // Waits for the reads under way.
  ~LivelanReader();
  LivelanReader(const LivelanReader&) = delete;
  LivelanReader& operator=(const LivelanReader&) = delete;

  // Reads `folder`/`name` as read_livelan_file does, then calls `done` with the bytes (none when
  // it could not), on the reader's thread.
  void read(std::filesystem::path folder, std::string name,
            std::function<void(std::shared_ptr<const std::string>)> done);
  // Waits for the reads under way; later ones may not run.
  void join();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvan::studio::remote
