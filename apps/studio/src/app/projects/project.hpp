#pragma once
// A show file: the video format, every input with all its settings, and the stinger slots, as
// the strict record "zelvan-studio-1". Reading never changes anything; writing replaces the file
// atomically, so a failed save keeps the old one.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "zelvan/base/result.hpp"
#include "zelvan/studio/config_json.hpp"

namespace zelvan::studio {

inline constexpr std::string_view project_format = "zelvan-studio-1";
// The file-name extension the open and save dialogs filter on; opening ignores it.
inline constexpr std::string_view project_extension = "zelvan";

// Far beyond any real show, and small enough that a show at the limits opens in moments: a file
// with more inputs or a longer input name is refused when opened, and never written.
inline constexpr std::size_t max_show_inputs = 1000;
inline constexpr std::size_t max_input_name_chars = 4096;  // room for a long stream address

struct Project {
  std::string format{project_format};
  VideoSettings video;
  std::vector<InputConfig> inputs;
  StingerSlots stingers;  // a missing key reads as an empty list

  // The file's show. Errors: the system's text for a file that cannot be read, "not a regular
  // file", "the file is too large", "not valid UTF-8", the reader's text ending with its line
  // and column, "not a Zelvan 1 project" for a well-formed record of another format, or the
  // limits' texts ("a show holds at most 1000 inputs; this one has 1200", "the name of input 3
  // has 5000 characters; a show holds names of at most 4096").
  static Result<Project> load(const std::filesystem::path& path);
  // The show a file's text holds; the errors of load after the file was read.
  static Result<Project> parse(std::string_view text);
  // The show as its file holds it: two-space JSON. Errors: the writer's text.
  Result<std::string> text() const;
  // Writes the show as two-space JSON. Errors: the limits' texts or the writer's text (nothing
  // written), or the system's text (the old file kept).
  Status save(const std::filesystem::path& path) const;
};

inline auto json_description(json::Of<Project>) {
  return json::record<Project>("Project", json::field("format", &Project::format),
                               json::field("video", &Project::video), json::field("inputs", &Project::inputs),
                               json::field("stingers", &Project::stingers, StingerSlots{}));
}

}  // namespace zelvan::studio
