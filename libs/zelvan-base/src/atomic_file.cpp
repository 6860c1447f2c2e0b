#include "zelvan/base/atomic_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvan {

namespace {
Error os_error(std::string what) { return Error(what + ": " + std::strerror(errno)); }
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

Status write_file_atomic_with(const std::filesystem::path& path,
                              const std::function<Status(std::FILE*)>& write, FileSecrecy secrecy) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());  // created 0600
  if (fd < 0) return os_error("creating a temporary file in " + dir.string());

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

  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    Error e = os_error("opening " + temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return e;
  }
  auto fail = [&](Error e) -> Status {
    std::fclose(f);
    ::unlink(temp.c_str());
    return e;
  };
  if (Status s = write(f); !s) return fail(std::move(s).error());
  if (std::fflush(f) != 0) return fail(os_error("writing " + path.string()));
  if (::fchmod(fd, mode) != 0) return fail(os_error("setting permissions of " + path.string()));
  if (::fsync(fd) != 0) return fail(os_error("flushing " + path.string()));
  if (std::fclose(f) != 0) {
    Error e = os_error("closing " + path.string());
    ::unlink(temp.c_str());
    return e;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    Error e = os_error("replacing " + path.string());
    ::unlink(temp.c_str());
    return e;
  }
  return ok_status();
}

}  // namespace zelvan
