#include "slides/cache.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zelvan/base/log.hpp"

namespace zelvan::media::slides {
namespace {

namespace fs = std::filesystem;

Error os_error(const fs::path& path) { return Error(std::strerror(errno)).context(path.string()); }

fs::path temporary_folder() {
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  return fs::absolute(folder, ec);
}

bool private_to_user(const fs::path& folder) {
  struct stat st {};
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

Result<fs::path> make_unique_folder(const fs::path& pattern) {
  std::string name = pattern.string();
  if (!mkdtemp(name.data())) return os_error(pattern);
  return fs::path(name);
}

// FNV-1a, 64 bits: stable across builds and runs, unlike std::hash.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

int open_folder(const fs::path& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the work folders in `root` whose lock can be taken: their studio has ended. The lock
// is held while removing, so a studio making a folder at the same moment waits and sees it gone.
void remove_stale_work(const fs::path& root) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    const fs::path& path = entry.path();
    if (!path.filename().string().starts_with('.')) continue;
    const int fd = open_folder(path);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Still the folder of that name: it may have been renamed into a version folder meanwhile.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
        same_file(opened, named)) {
      logger("zelvan_media::input")->info(fmt::format("removing the unfinished slides {}", path.string()));
      fs::remove_all(path, ec);
    }
    close(fd);
  }
}

}  // namespace

Result<fs::path> cache_root() {
  const fs::path temporary = temporary_folder();
  const fs::path root = temporary / fmt::format("zelvan-slides-{}", getuid());
  if ((mkdir(root.c_str(), 0700) == 0 || errno == EEXIST) && private_to_user(root)) {
    remove_stale_work(root);
    return root;
  }
  logger("zelvan_media::input")
      ->warn(
          fmt::format("the slide cache {} is not private to this user; using a fresh folder", root.string()));
  return make_unique_folder(temporary / "zelvan-slides-XXXXXX");
}

std::string version_name(const fs::path& absolute_path, std::uint32_t width, std::uint32_t height) {
  const std::string stem = absolute_path.has_filename() ? absolute_path.stem().string() : "slides";
  struct stat st {};
  const long long mtime = stat(absolute_path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
  const auto hash = static_cast<std::uint32_t>(fnv1a(absolute_path.native()));
  return fmt::format("{}-{}-{}x{}-{:08x}", stem, mtime, width, height, hash);
}

Result<WorkFolder> WorkFolder::beside(const fs::path& target) {
  // Between its making and its locking, another studio's sweep may take a new folder for stale
  // and remove it: then another is made.
  constexpr int attempts = 3;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    auto made = make_unique_folder(target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    if (!made) return std::move(made).error();
    const int fd = open_folder(*made);
    if (fd < 0) return os_error(*made);
    int locked = 0;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      Error error = os_error(*made);
      close(fd);
      return error;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_nlink > 0) return WorkFolder(std::move(made).value(), fd);
    close(fd);
  }
  return Error("removed by another studio while it was made").context(target.string());
}

void WorkFolder::unlock() {
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
}

WorkFolder::~WorkFolder() {
  if (!path_.empty()) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  unlock();
}

Status WorkFolder::move_to(const fs::path& target) {
  if (rename(path_.c_str(), target.c_str()) != 0) return os_error(target);
  path_.clear();
  unlock();
  return ok_status();
}

}  // namespace zelvan::media::slides
