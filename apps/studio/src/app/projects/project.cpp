#include "app/projects/project.hpp"

#include "zelvan/base/atomic_file.hpp"
#include "zelvan/base/file_read.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

// Far beyond any show the studio writes; a larger file is not one of its shows.
constexpr std::uint64_t max_project_bytes = 64 * 1024 * 1024;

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
  return project;
}

Result<std::string> Project::text() const { return json::write_pretty(*this); }

Status Project::save(const std::filesystem::path& path) const {
  auto written = text();
  if (!written) return std::move(written).error();
  return write_file_atomic(path, *written);
}

}  // namespace zelvan::studio
