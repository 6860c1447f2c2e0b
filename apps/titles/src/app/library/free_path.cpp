#include "library/free_path.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <system_error>

#include "zelvan/base/text.hpp"

namespace zelvan::titles::library {
namespace {

constexpr std::string_view unsafe_characters = "\"*/:<>?\\|";

std::string safe_name(std::string_view name) {
  std::string safe(name);
  for (char& c : safe)
    if (unsafe_characters.find(c) != std::string_view::npos) c = '_';
  std::string trimmed(trim(safe));
  return trimmed.empty() ? std::string("title") : trimmed;
}

// Whatever lies at the path, a broken link included, takes the name.
bool taken(const std::filesystem::path& p) {
  std::error_code error;
  return std::filesystem::symlink_status(p, error).type() != std::filesystem::file_type::not_found &&
         !error;
}

// The first of "<safe><suffix>", "<safe> 2<suffix>", … at which nothing exists.
std::filesystem::path first_free(const std::filesystem::path& folder, std::string_view name,
                                 std::string_view suffix) {
  const std::string safe = safe_name(name);
  auto candidate = folder / fmt::format("{}{}", safe, suffix);
  for (std::uint32_t n = 2; taken(candidate); ++n) candidate = folder / fmt::format("{} {}{}", safe, n, suffix);
  return candidate;
}

}  // namespace

std::filesystem::path free_path(const std::filesystem::path& folder, std::string_view name) {
  return first_free(folder, name, ".zvtitle");
}

std::filesystem::path free_folder(const std::filesystem::path& folder, std::string_view name) {
  return first_free(folder, name, "");
}

}  // namespace zelvan::titles::library
