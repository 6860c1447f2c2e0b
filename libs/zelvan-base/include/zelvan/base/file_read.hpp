#pragma once
// The one way the programs read a whole file they did not write themselves (LUTs, templates,
// pictures, the language choice): the file is opened without blocking, anything but a regular
// file is refused, and no more than a stated number of bytes is ever read, so a FIFO, a device
// or a file that keeps growing cannot hang or exhaust the reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "zelvan/base/result.hpp"

namespace zelvan {

struct ReadLimit {
  std::uint64_t max_bytes;
  // The error text when the file holds more than max_bytes.
  std::string_view too_large = "the file is too large";
  // false: a symbolic link is refused instead of followed (files served to the network).
  bool follow_links = true;
};

// The file's bytes. Errors: the system's text for a file that cannot be opened or read
// ("No such file or directory"), "Is a directory", "not a regular file", or `limit.too_large`.
Result<std::string> read_file_bounded(const std::filesystem::path& path, ReadLimit limit);

}  // namespace zelvan
