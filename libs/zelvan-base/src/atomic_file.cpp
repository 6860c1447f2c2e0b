#include "zelvan/base/atomic_file.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvan {

namespace {

// A save still in progress keeps writing to its temporary file; one untouched for this long
// was left by a save that was killed.
constexpr std::chrono::seconds stale_temporary_age{60};
// The letters and digits mkstemp puts in place of "XXXXXX".
constexpr std::size_t temporary_suffix_length = 6;

// As many links as the kernel follows in one path before it gives up (ELOOP).
constexpr int max_link_hops = 40;

Error os_error(std::string what) { return Error(what + ": " + std::strerror(errno)); }

// The file a save replaces: a symbolic link is followed, through a chain too, to the file it
// names (a relative target is read from the link's folder), so the link stays a link and the file
// it stands for gets the bytes. A link to nothing names the file the save creates.
Result<std::filesystem::path> link_target(std::filesystem::path path) {
  for (int hops = 0; hops <= max_link_hops; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return Error("reading the link " + path.string() + ": " + error.message());
    path = path.parent_path() / target;  // an absolute target replaces the whole path
  }
  errno = ELOOP;
  return os_error("following the links to " + path.string());
}

// "." + target name + ".saving-" + the suffix: the target is part of the name, so a save
// recognises the temporaries of its own file, and the marker keeps a user's own hidden file
// (".show.json.backup") from ever looking like one.
std::string temporary_prefix(const std::filesystem::path& path) {
  return "." + path.filename().string() + ".saving-";
}

bool is_temporary_of(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + temporary_suffix_length || !name.starts_with(prefix)) return false;
  const std::string_view suffix = name.substr(prefix.size());
  return std::ranges::all_of(suffix, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the temporaries of `path` that killed saves left behind. Best effort: a file that
// cannot be read or removed stays, and the save goes on.
void remove_stale_temporaries(const std::filesystem::path& dir, const std::filesystem::path& path) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = temporary_prefix(path);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto stale_before = now.tv_sec - static_cast<std::time_t>(stale_temporary_age.count());
  while (const dirent* entry = ::readdir(d)) {
    if (!is_temporary_of(entry->d_name, prefix)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_mtim.tv_sec < stale_before) ::unlinkat(::dirfd(d), entry->d_name, 0);
  }
  ::closedir(d);
}

// The temporary file, removed when it goes out of scope unless it was renamed into place:
// whatever fails on the way, a writer that throws included, leaves nothing behind.
class Temporary {
 public:
  explicit Temporary(std::string name) : name_(std::move(name)) {}
  ~Temporary() {
    if (file_) std::fclose(file_);
    else if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // False when it could not be made; then nothing is left to remove.
  bool create() {
    fd_ = ::mkstemp(name_.data());  // created 0600
    if (fd_ < 0) name_.clear();
    return fd_ >= 0;
  }
  bool open_stream() {
    file_ = ::fdopen(fd_, "wb");
    return file_ != nullptr;
  }
  // Closes the stream (and with it the descriptor); false when the last bytes failed.
  bool close() {
    const int r = std::fclose(file_);
    file_ = nullptr;
    fd_ = -1;
    return r == 0;
  }
  // Called once it has been renamed: its name is now the target's.
  void keep() { name_.clear(); }

  const std::string& name() const { return name_; }
  int fd() const { return fd_; }
  std::FILE* file() const { return file_; }

 private:
  std::string name_;
  int fd_ = -1;
  std::FILE* file_ = nullptr;
};

// Makes the rename itself durable: without this a power cut can bring back the old entry, or
// none at all. A folder that cannot be opened for reading cannot be synced and is left as it is;
// some file systems do not sync folders (EINVAL).
Status sync_folder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ok_status();
  const int r = ::fsync(fd);
  const int saved = errno;
  ::close(fd);
  if (r != 0 && saved != EINVAL) {
    errno = saved;
    return os_error("flushing folder " + dir.string());
  }
  return ok_status();
}

}  // namespace

Status write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                         FileSecrecy secrecy) {
  return write_file_atomic_with(
      path,
      [&](std::FILE* f) -> Status {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
          return os_error("writing " + path.string());
        return ok_status();
      },
      secrecy);
}

Status write_file_atomic_with(const std::filesystem::path& named,
                              const std::function<Status(std::FILE*)>& write, FileSecrecy secrecy) {
  const auto target = link_target(named);
  if (!target) return target.error();
  const std::filesystem::path& path = *target;
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // First, so that the space they hold is free for this save.
  remove_stale_temporaries(dir, path);

  Temporary temp((dir / (temporary_prefix(path) + "XXXXXX")).string());
  if (!temp.create()) return os_error("creating a temporary file in " + dir.string());

  mode_t mode = 0600;
  if (secrecy == FileSecrecy::Normal) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
  }

  if (!temp.open_stream()) return os_error("opening " + temp.name());
  if (Status s = write(temp.file()); !s) return s;
  if (std::fflush(temp.file()) != 0) return os_error("writing " + path.string());
  if (::fchmod(temp.fd(), mode) != 0) return os_error("setting permissions of " + path.string());
  if (::fsync(temp.fd()) != 0) return os_error("flushing " + path.string());
  if (!temp.close()) return os_error("closing " + path.string());
  if (::rename(temp.name().c_str(), path.c_str()) != 0) return os_error("replacing " + path.string());
  temp.keep();
  return sync_folder(dir);
}

}  // namespace zelvan
