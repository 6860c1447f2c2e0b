#include "app/projects/project.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

// Far beyond any show the studio writes; a larger file is not one of its shows.
constexpr std::uint64_t max_project_bytes = 64 * 1024 * 1024;

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// A show past the limits would hold the studio for minutes (a picture and a tile for every input,
// a name laid out on every refresh), so it is refused before anything starts.
Status check_limits(const Project& project) {
  if (project.inputs.size() > max_show_inputs)
    return Error(fmt::format("a show holds at most {} inputs; this one has {}", max_show_inputs, project.inputs.size()));
  for (std::size_t i = 0; i < project.inputs.size(); ++i)
    if (const auto length = characters(project.inputs[i].name); length > max_input_name_chars)
      return Error(fmt::format("the name of input {} has {} characters; a show holds names of at most {}", i + 1, length,
                               max_input_name_chars));
  return ok_status();
}

}  // namespace

Result<Project> Project::load(const std::filesystem::path& path) {
  auto text = read_file_bounded(path, {max_project_bytes, "the file is too large"});
  if (!text) return std::move(text).error();
  return parse(*text);
}

Result<Project> Project::parse(std::string_view text) {
  if (!utf8::valid(text)) return Error("not valid UTF-8");
  auto project = json::read<Project>(text);
  if (!project) return project;
  // Compared only after a successful read, so a malformed file of another format reports the
  // reader's error.
  if (project->format != project_format) return Error("not a Zelvan 1 project");
  if (auto within = check_limits(*project); !within) return std::move(within).error();
  return project;
}

Result<std::string> Project::text() const { return json::write_pretty(*this); }

Status Project::save(const std::filesystem::path& path) const {
  // What could not be opened again is not written.
  if (auto within = check_limits(*this); !within) return within;
  auto written = text();
  if (!written) return std::move(written).error();
  return write_file_atomic(path, *written);
}

}  // namespace zelvan::studio
