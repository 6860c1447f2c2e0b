// The per-application choice file and the start-up choice of language.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/atomic_file.hpp"

namespace zelvan::i18n {
namespace {

std::optional<std::filesystem::path> config_dir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
    const std::filesystem::path dir(xdg);
    if (dir.is_absolute()) return dir;
  }
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

// The file's bytes; nothing when it cannot be read (missing, a folder, no permission).
std::optional<std::string> read_file(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[256];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) bytes.append(buffer, n);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The saved choice, when the file exists and names a listed language.
std::optional<std::string_view> saved_choice(std::string_view app_name) {
  const auto path = settings_path(app_name);
  if (!path) return std::nullopt;
  const auto content = read_file(*path);
  if (!content) return std::nullopt;
  const auto entry = language(trim(*content));
  if (!entry) return std::nullopt;
  return entry->code;
}

}  // namespace

std::optional<std::filesystem::path> settings_path(std::string_view app_name) {
  auto dir = config_dir();
  if (!dir) return std::nullopt;
  return *dir / "zelvan" / (std::string(app_name) + ".lang");
}

void init(std::string_view app_name) {
  set_language(saved_choice(app_name).value_or(system_language()));
}

media::Status choose(std::string_view app_name, std::string_view code) {
  set_language(code);
  const auto path = settings_path(app_name);
  if (!path) return media::ok_status();
  std::error_code ignored;  // a folder that cannot be made shows up as a failed write
  std::filesystem::create_directories(path->parent_path(), ignored);
  return media::write_file_atomic(*path, code);
}

}  // namespace zelvan::i18n
