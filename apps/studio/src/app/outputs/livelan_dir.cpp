#include "app/outputs/livelan_dir.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zelvan::studio::outputs {
namespace {

namespace fs = std::filesystem;

constexpr const char* folder_name = "zelvan-livelan";

std::string errno_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// A real folder (not a link), owned by this user, with no access for group or others.
Status check_private(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0)
    return Error(errno_text(errno)).context("LAN live folder " + folder.string());
  if (!S_ISDIR(st.st_mode)) return Error("LAN live folder " + folder.string() + " is not a folder");
  if (st.st_uid != ::getuid()) return Error("LAN live folder " + folder.string() + " belongs to another user");
  if ((st.st_mode & 077) != 0) return Error("LAN live folder " + folder.string() + " is open to other users");
  return ok_status();
}

Result<fs::path> made_private(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Error(errno_text(errno)).context("making LAN live folder " + folder.string());
  if (auto checked = check_private(folder); !checked) return std::move(checked).error();
  return folder;
}

// Made once per run, so that a folder of that name made by somebody else is never taken.
Result<fs::path> temporary_folder() {
  static std::mutex mutex;
  static std::optional<fs::path> made;
  const std::lock_guard lock(mutex);
  if (!made) {
    std::error_code ec;
    auto base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(folder_name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return Error(errno_text(errno)).context("making a LAN live folder");
    made = fs::path(pattern);
  }
  return made_private(*made);
}

}  // namespace

Result<fs::path> livelan_dir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return made_private(fs::path(runtime) / folder_name);
  return temporary_folder();
}

Status clear_folder(const fs::path& folder) {
  if (auto checked = check_private(folder); !checked) return std::move(checked).error();
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  // remove_all looks at the entry itself: a link is removed, not what it points to.
  for (const auto& entry : entries)
    if (!ec) fs::remove_all(entry, ec);
  if (ec) return Error(ec.message()).context("clearing " + folder.string());
  return ok_status();
}

}  // namespace zelvan::studio::outputs
