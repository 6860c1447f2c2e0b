#include "zelvan/media/slides.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "slides/cache.hpp"
#include "slides/program.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::media::slides {
namespace {

namespace fs = std::filesystem;

bool is_pdf(const fs::path& path) { return ascii_lower(path.extension().string()) == ".pdf"; }

bool executable_file(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A regular file that can be opened for reading; else why not, after the path. Checked before
// the programs run, so a missing file reads as such and a FIFO never blocks them.
Status readable_file(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error(std::strerror(errno)).context(path.string());
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) return Error("not a regular file").context(path.string());
  return ok_status();
}

std::string file_uri(const fs::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

std::string seconds_text(std::chrono::milliseconds limit) {
  return fmt::format("{:g} s", std::chrono::duration<double>(limit).count());
}

// What went wrong with a program run that did not succeed, under `name`; `failed` for an
// unsuccessful exit.
Status judge(Result<ProgramEnd> end, std::string_view name, std::chrono::milliseconds limit, std::string failed) {
  if (!end) return std::move(end).error().context(std::string(name));
  switch (*end) {
    case ProgramEnd::Succeeded:
      return ok_status();
    case ProgramEnd::Failed:
      return Error(std::move(failed));
    case ProgramEnd::TimedOut:
      return Error(fmt::format("timed out after {} and was stopped", seconds_text(limit))).context(std::string(name));
    case ProgramEnd::Stopped:
      return Error("stopped because the input ended").context(std::string(name));
  }
  return Error(std::move(failed));
}

// Converts the office file into "{stem}.pdf" in `folder`. LibreOffice gets a profile of its own
// for the run: with the user's profile, a LibreOffice the user has open takes the job over and
// no PDF appears.
Result<fs::path> convert_to_pdf(const fs::path& office, const fs::path& source, const fs::path& folder,
                                const RunLimits& limits) {
  const fs::path profile = folder / "profile";
  const auto end = run_program(office,
                               {"-env:UserInstallation=" + file_uri(profile), "--headless", "--convert-to", "pdf",
                                "--outdir", folder.string(), source.string()},
                               limits.office, limits.stop);
  std::error_code ignored;
  fs::remove_all(profile, ignored);
  if (auto ran = judge(end, "LibreOffice", limits.office, "LibreOffice could not convert the presentation"); !ran)
    return std::move(ran).error();
  fs::path pdf = folder / (source.stem().string() + ".pdf");
  // LibreOffice exits 0 also when it could not load the file.
  if (!fs::is_regular_file(pdf, ignored)) return Error("LibreOffice could not convert the presentation");
  return pdf;
}

}  // namespace

Result<std::vector<fs::path>> render_slides(const fs::path& path, std::uint32_t width, std::uint32_t height,
                                            const RunLimits& limits) {
  std::error_code ec;
  // Absolute, so a name beginning with "-" is never read as an option by the programs.
  const fs::path source = fs::absolute(path, ec).lexically_normal();
  if (ec) return Error(ec.message()).context(path.string());
  auto root = cache_root();
  if (!root) return std::move(root).error();
  const fs::path version = *root / version_name(source, width, height);
  if (auto cached = list_pngs(version); !cached.empty()) return cached;

  const bool pdf_given = is_pdf(source);
  std::optional<fs::path> office;
  if (!pdf_given) {
    office = tool({"soffice", "libreoffice"});
    if (!office) return Error("LibreOffice is needed to open presentations (or export the file as PDF)");
  }
  const auto rasteriser = tool({"pdftoppm"});
  if (!rasteriser) return Error("pdftoppm (Poppler) is needed to show slides");
  if (auto readable = readable_file(source); !readable)
    return std::move(readable).error().context(pdf_given ? "the slides could not be rendered"
                                                         : "LibreOffice could not convert the presentation");

  // Everything is written beside the version folder and renamed into place once complete.
  auto work = WorkFolder::beside(version);
  if (!work) return std::move(work).error();
  fs::path pdf = source;
  if (!pdf_given) {
    auto converted = convert_to_pdf(*office, source, work->path(), limits);
    if (!converted) return std::move(converted).error();
    pdf = std::move(converted).value();
  }
  const auto end = run_program(*rasteriser,
                               {"-png", "-scale-to-x", std::to_string(width), "-scale-to-y", "-1", pdf.string(),
                                (work->path() / "slide").string()},
                               limits.rasteriser, limits.stop);
  if (auto ran = judge(end, "pdftoppm", limits.rasteriser, "the slides could not be rendered"); !ran)
    return std::move(ran).error();
  if (list_pngs(work->path()).empty()) return Error("the presentation has no pages");

  if (auto moved = work->move_to(version); !moved) {
    // Another start of the same presentation finished first: its slides are as good.
    if (auto cached = list_pngs(version); !cached.empty()) return cached;
    // A folder without slides is of no use to anyone: ours takes its place.
    fs::remove_all(version, ec);
    if (auto again = work->move_to(version); !again) return std::move(again).error();
  }
  return list_pngs(version);
}

std::vector<fs::path> list_pngs(const fs::path& folder) {
  std::vector<fs::path> pngs;
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec) return pngs;
  for (const fs::directory_entry& entry : entries)
    if (entry.path().extension() == ".png") pngs.push_back(entry.path());
  std::sort(pngs.begin(), pngs.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return pngs;
}

std::optional<fs::path> tool(std::initializer_list<std::string_view> names) {
  const char* search = std::getenv("PATH");
  for (std::string_view name : names) {
    if (name.starts_with('/')) {
      if (executable_file(name)) return fs::path(name);
      continue;
    }
    if (!search) continue;
    std::string_view folders = search;
    while (!folders.empty()) {
      const auto colon = folders.find(':');
      const std::string_view folder = folders.substr(0, colon);
      folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
      if (folder.empty()) continue;
      for (const fs::path& candidate : {fs::path(folder) / name, fs::path(folder) / (std::string(name) + ".exe")})
        if (executable_file(candidate)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace zelvan::media::slides
