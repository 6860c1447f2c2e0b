#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "zelvan/base/file_read.hpp"

namespace zelvan {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Error system_error(int code) { return Error(std::error_code(code, std::generic_category()).message()); }

}  // namespace

Result<std::string> read_file_bounded(const std::filesystem::path& path, ReadLimit limit) {
  const int no_follow = limit.follow_links ? 0 : O_NOFOLLOW;
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | no_follow));
  if (file.get() < 0) return system_error(errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return system_error(errno);
  if (S_ISDIR(info.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error("not a regular file");
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit.max_bytes)
    return Error(std::string(limit.too_large));

  // The size is a hint: a file that grows while it is read is cut off at the limit.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() >= limit.max_bytes) {
        // Full at the limit: one more byte means the file is too large.
        char probe;
        const ssize_t more = ::read(file.get(), &probe, 1);
        if (more < 0 && errno == EINTR) continue;
        if (more > 0) return Error(std::string(limit.too_large));
        break;
      }
      bytes.resize(std::min<std::uint64_t>(limit.max_bytes, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return system_error(errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace zelvan
