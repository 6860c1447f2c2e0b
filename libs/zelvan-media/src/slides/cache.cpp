#include "slides/cache.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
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

}  // namespace

Result<fs::path> cache_root() {
  const fs::path temporary = temporary_folder();
  const fs::path root = temporary / fmt::format("zelvan-slides-{}", getuid());
  if ((mkdir(root.c_str(), 0700) == 0 || errno == EEXIST) && private_to_user(root)) return root;
  logger("zelvan_media::input")->warn("the slide cache {} is not private to this user; using a fresh folder", root.string());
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
  auto made = make_unique_folder(target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
  if (!made) return std::move(made).error();
  return WorkFolder(std::move(made).value());
}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

Status WorkFolder::move_to(const fs::path& target) {
  if (rename(path_.c_str(), target.c_str()) != 0) return os_error(target);
  path_.clear();
  return ok_status();
}

}  // namespace zelvan::media::slides
