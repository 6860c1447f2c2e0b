// The per-application choice file and the start-up choice of language.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::i18n {
namespace {

constexpr std::uint64_t max_choice_file_bytes = 4096;

std::optional<std::filesystem::path> config_dir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) {
    const std::filesystem::path dir(xdg);
    if (dir.is_absolute()) return dir;
  }
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

// The saved choice, when the file exists and names a listed language.
std::optional<std::string_view> saved_choice(std::string_view app_name) {
  const auto path = settings_path(app_name);
  if (!path) return std::nullopt;
  // Anything larger than a language code is not a choice this program saved.
  const auto content = read_file_bounded(*path, {max_choice_file_bytes});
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

Status choose(std::string_view app_name, std::string_view code) {
  set_language(code);
  return save_choice(app_name, code);
}

Status save_choice(std::string_view app_name, std::string_view code) {
  const auto path = settings_path(app_name);
  if (!path) return ok_status();
  std::error_code ignored;  // a folder that cannot be made shows up as a failed write
  std::filesystem::create_directories(path->parent_path(), ignored);
  return write_file_atomic(*path, code);
}

}  // namespace zelvan::i18n
