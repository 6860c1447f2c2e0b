#pragma once
// Where converted slides are kept: a private folder of the user in the temporary folder, and in
// it one folder per presentation version and input size.
#include <cstdint>
#include <filesystem>
#include <string>

#include "zelvan/base/result.hpp"

namespace zelvan::media::slides {

// "zelvan-slides-{uid}" in the temporary folder, created readable by the user only. When it
// exists but belongs to another user or is open to others (a folder planted to read or swap
// someone's slides), a fresh private folder is made for this run instead.
Result<std::filesystem::path> cache_root();

// "{stem}-{mtime}-{width}x{height}-{hash}": the file name without its extension ("slides" when
// there is none), its modification time in seconds (0 when unreadable), the input size and a
// short hash of the absolute path, so same-named files of different folders never share slides.
std::string version_name(const std::filesystem::path& absolute_path, std::uint32_t width, std::uint32_t height);

// A folder the conversion writes into, removed with everything in it unless kept: a run cut
// short never leaves pictures that a later start would take for a finished set.
class WorkFolder {
 public:
  // A new folder beside `target`, named after it.
  static Result<WorkFolder> beside(const std::filesystem::path& target);
  WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  WorkFolder& operator=(WorkFolder&&) = delete;
  WorkFolder(const WorkFolder&) = delete;
  ~WorkFolder();
  const std::filesystem::path& path() const { return path_; }
  // Renames the folder to `target` and keeps it; fails when `target` already holds files.
  Status move_to(const std::filesystem::path& target);

 private:
  explicit WorkFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace zelvan::media::slides
