#pragma once
// Where converted slides are kept: a private folder of the user in the temporary folder, and in
// it one folder per presentation version and input size.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "zelvan/base/result.hpp"

namespace zelvan::media::slides {

// "zelvan-slides-{uid}" in the temporary folder, created readable by the user only, with the
// work folders that ended studios left behind removed. When it exists but belongs to another
// user or is open to others (a folder planted to read or swap someone's slides), a fresh
// private folder is made for this run instead.
Result<std::filesystem::path> cache_root();

// "{stem}-{mtime}-{width}x{height}-{hash}": the file name without its extension ("slides" when
// there is none), its modification time in seconds (0 when unreadable), the input size and a
// short hash of the absolute path, so same-named files of different folders never share slides.
std::string version_name(const std::filesystem::path& absolute_path, std::uint32_t width, std::uint32_t height);

// A folder the conversion writes into, removed with everything in it unless kept: a run cut
// short never leaves pictures that a later start would take for a finished set. Its name begins
// with "." and it is locked (flock) for its whole life, so a studio that was killed leaves an
// unlocked folder, which cache_root removes; the kernel drops the lock with the process, so
// no process id is ever trusted.
class WorkFolder {
 public:
  // A new folder beside `target`, named after it.
  static Result<WorkFolder> beside(const std::filesystem::path& target);
  WorkFolder(WorkFolder&& other) noexcept
      : path_(std::exchange(other.path_, {})), lock_(std::exchange(other.lock_, -1)) {}
  WorkFolder& operator=(WorkFolder&&) = delete;
  WorkFolder(const WorkFolder&) = delete;
  ~WorkFolder();
  const std::filesystem::path& path() const { return path_; }
  // Renames the folder to `target` and keeps it; fails when `target` already holds files.
  Status move_to(const std::filesystem::path& target);

 private:
  WorkFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}
  void unlock();

  std::filesystem::path path_;
  int lock_ = -1;  // the open folder, locked
};

}  // namespace zelvan::media::slides
