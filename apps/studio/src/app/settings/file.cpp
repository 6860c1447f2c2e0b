#include "app/settings/file.hpp"

#include <chrono>
#include <ctime>
#include <system_error>

#include "app/settings/json.hpp"
#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

// Far beyond any settings file the studio writes; a larger file is not one.
constexpr std::uint64_t max_settings_bytes = 16 * 1024 * 1024;

// Only to learn whether a usable file named the remote control itself.
struct RemoteKey {
  std::optional<RemoteSettings> remote;
};
inline auto json_description(json::Of<RemoteKey>) {
  return json::record<RemoteKey>("RemoteKey", json::field("remote", &RemoteKey::remote));
}

auto log() { return logger("zelvan_studio"); }

// "studio-settings.json.unreadable-20261216-120501", in UTC.
std::filesystem::path aside_name(const std::filesystem::path& path) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  auto aside = path;
  aside += std::string(".unreadable-") + stamp;
  return aside;
}

// Moves an unusable file out of the way so that no save overwrites it. Saving stays on only
// when the move worked.
bool move_aside(const std::filesystem::path& path, const std::string& why) {
  const auto aside = aside_name(path);
  std::error_code error;
  if (!std::filesystem::exists(aside, error)) std::filesystem::rename(path, aside, error);
  else error = std::make_error_code(std::errc::file_exists);
  if (error) {
    log()->warn(fmt::format(
        "settings file {} cannot be used ({}) nor moved aside ({}); settings will not be saved this run",
        path.string(), why, error.message()));
    return false;
  }
  log()->warn(fmt::format("settings file {} cannot be used ({}); moved to {}, defaults in use", path.string(),
                          why, aside.string()));
  return true;
}

}  // namespace

std::optional<std::filesystem::path> settings_path() {
  auto dir = config_folder();
  if (!dir) return std::nullopt;
  return *dir / "zelvan" / "studio-settings.json";
}

LoadedSettings load_settings(std::optional<std::filesystem::path> path) {
  LoadedSettings loaded{AppSettings::defaults(), SettingsFile{path, true}};
  const auto finish = [&] {
    normalise(loaded.settings);
    return std::move(loaded);
  };
  if (!path) return finish();
  std::error_code missing;
  if (!std::filesystem::exists(std::filesystem::symlink_status(*path, missing))) return finish();

  auto text = read_file_bounded(*path, {max_settings_bytes, "the file is too large"});
  auto parsed = text ? parse_settings(*text) : Result<ParsedSettings>(std::move(text).error());
  if (!parsed) {
    loaded.file.saving = move_aside(*path, parsed.error().to_string());
    return finish();
  }
  loaded.settings = std::move(parsed->settings);
  loaded.read = true;
  loaded.held_remote = parsed->held_remote;
  return finish();
}

Result<ParsedSettings> parse_settings(std::string_view text) {
  if (!utf8::valid(text)) return Error("not valid UTF-8");
  auto settings = json::read<AppSettings>(text);
  if (!settings) return std::move(settings).error();
  const auto remote = json::read<RemoteKey>(text);
  return ParsedSettings{std::move(*settings), remote && remote->remote.has_value()};
}

Result<std::string> settings_text(const AppSettings& settings) { return json::write_pretty(settings); }

Status save_settings(const SettingsFile& file, const AppSettings& settings) {
  if (!file.path || !file.saving) return ok_status();
  auto text = settings_text(settings);
  if (!text) {
    log()->warn(fmt::format("settings not saved: {}", text.error().to_string()));
    return std::move(text).error();
  }
  // The folder holds stream keys and the remote password: only the user may enter it.
  const auto folder = file.path->parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                               error);
  auto written = write_file_atomic(*file.path, *text, FileSecrecy::Secret);
  if (!written)
    log()->warn(
        fmt::format("settings not saved to {}: {}", file.path->string(), written.error().to_string()));
  return written;
}

}  // namespace zelvan::studio
