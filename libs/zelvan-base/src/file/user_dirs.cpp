#include "zelvan/base/user_dirs.hpp"

#include <cstdlib>
#include <string>

#include "zelvan/base/file_read.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t max_user_dirs_bytes = 64 * 1024;

std::optional<fs::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || *value != '/') return std::nullopt;
  return fs::path(value);
}

}  // namespace

std::optional<fs::path> user_dir(std::string_view key) {
  if (auto set = absolute_env(std::string(key).c_str())) return set;
  return user_dirs_entry(key);
}

std::optional<fs::path> user_dirs_entry(std::string_view key) {
  const auto home = absolute_env("HOME");
  auto config = absolute_env("XDG_CONFIG_HOME");
  if (!config && home) config = *home / ".config";
  if (!config) return std::nullopt;
  const auto text = read_file_bounded(*config / "user-dirs.dirs", {max_user_dirs_bytes});
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const std::string_view line = trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.starts_with(key) || line.substr(key.size()).rfind("=\"", 0) != 0 || !line.ends_with('"'))
      continue;
    const std::string_view value = line.substr(key.size() + 2, line.size() - key.size() - 3);
    if (value.starts_with("$HOME")) {
      if (!home) return std::nullopt;
      const std::string_view below = value.substr(5);
      return below.empty() ? *home : *home / fs::path(below).relative_path();
    }
    if (value.starts_with('/')) return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace zelvan
