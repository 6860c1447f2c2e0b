/*
 * Prepares what an output needs before it starts: an encoder configuration for its use, a name fit
 * for a file, a path not yet taken and the folder to hold it. The caller keeps the set of
 * handed-out paths, which unused_path() both reads and extends.
 */
#include "app/outputs/file_names.hpp"

#include <unicode/uchar.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

#include "zelvan/base/utf8.hpp"

namespace zelvan::studio::outputs {
namespace {

// A floor: a setting of 6000 records at 8000, one of 12000 stays.
constexpr std::uint32_t min_recording_kbps = 8000;
// A ceiling: a setting of 6000 becomes 3000, one of 2000 stays.
constexpr std::uint32_t max_extra_kbps = 3000;

// Goes by Unicode rather than ASCII, so é, 字 and ² all pass.
bool letter_or_digit(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  return u_isUAlphabetic(cp) || (U_GET_GC_MASK(cp) & U_GC_N_MASK) != 0;
}

}  // namespace

media::OutputConfig output_config(const AppSettings& settings, Use use) {
  media::OutputConfig config{.width = settings.video.width,
                             .height = settings.video.height,
                             .fps = settings.video.fps,
                             .bitrate_kbps = settings.bitrate_kbps,
                             .stream_delay_secs = 0,
                             .encoder = settings.encoder};
  switch (use) {
    case Use::Recording:
      config.bitrate_kbps = std::max(settings.bitrate_kbps, min_recording_kbps);
      break;
    case Use::Stream:
      config.stream_delay_secs = settings.stream_delay_secs;
      break;
    case Use::Extra:
      config.bitrate_kbps = std::min(settings.bitrate_kbps, max_extra_kbps);
      break;
  }
  return config;
}

// Each refused character becomes one underscore: "Café 1/2" gives "Café_1_2". Dots and slashes are
// refused too, so the result can't name another folder, but different names can end up equal.
std::string file_safe_name(std::string_view name) {
  std::string safe;
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t length = utf8::sequence_length(name, pos);
    if (length == 0) {  // not UTF-8: one byte, replaced
      safe += '_';
      ++pos;
      continue;
    }
    const char32_t c = utf8::decode(name, pos, length);
    if (c == U'-' || letter_or_digit(c)) safe.append(name.substr(pos, length));
    else safe += '_';
    pos += length;
  }
  return safe;
}

// Local time to the second, so two calls within one second give the same text.
std::string file_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  return stamp;
}

std::filesystem::path unused_path(const std::filesystem::path& wanted, std::set<std::filesystem::path>& used) {
  const auto taken = [&](const std::filesystem::path& p) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as taken.
    return used.contains(p) || std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
  };
  std::filesystem::path path = wanted;
  for (int n = 2; taken(path); ++n) {
    // Each try starts from the wanted path again: "show.mkv" leads to "show-2.mkv", then
    // "show-3.mkv".
    path = wanted;
    path.replace_filename(wanted.stem().string() + "-" + std::to_string(n) + wanted.extension().string());
  }
  // Remembered because the file may not exist yet when the next path is asked for.
  used.insert(path);
  return path;
}

Status make_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  if (folder.empty()) return ok_status();  // the working folder
  std::error_code ec;
  std::vector<fs::path> missing;  // deepest first
  // Climbs to the nearest ancestor that exists; the list is then walked backwards, so each parent
  // is made before its child.
  for (fs::path p = folder; !p.empty() && fs::symlink_status(p, ec).type() == fs::file_type::not_found;
       p = p.parent_path()) {
    missing.push_back(p);
    // The root is its own parent, and the climb would not end there.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Made for the owner alone. A folder that appeared since the check is accepted.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
      return Error(std::error_code(errno, std::generic_category()).message())
          .context("making the recordings folder " + it->string());
  }
  // Catches a file standing at that path; a link to a folder passes.
  if (!fs::is_directory(folder, ec)) return Error("the recordings folder " + folder.string() + " is not a folder");
  return ok_status();
}

}  // namespace zelvan::studio::outputs
