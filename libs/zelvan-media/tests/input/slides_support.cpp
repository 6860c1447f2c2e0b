/*
 * Writes small documents, pictures and shell scripts for the slide tests, and reads back what
 * processes and frames look like afterwards. The writers build their text in memory and pass it to
 * write_text; program_dir uses the same path for scripts and fresh_dir for its folder. ScopedEnv
 * changes the environment of the whole process, so nested ones have to end in reverse order, as
 * scopes and class members do.
 */
#include "input/slides_support.hpp"

#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

#include "input/support.hpp"
#include "text/support.hpp"

namespace zelvan::media::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode writes the bytes as they stand, which the byte offsets in write_pdf's table rely on.
// A failed ASSERT returns from this function alone; the caller goes on with the test marked as
// failed.
void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// Two hex digits per channel, as ODF wants its colours: {255, 0, 0} gives "#ff0000".
std::string hex(Rgb c) { return fmt::format("#{:02x}{:02x}{:02x}", c[0], c[1], c[2]); }

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied into a string before the change, since setenv and unsetenv may invalidate the pointer
  // from getenv. old_ stays empty if the variable was unset, which the destructor tells apart from
  // a variable set to empty text.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

fs::path fresh_dir(const std::string& name) {
  // Shared by all names and counted up per call, so two calls with the same name in one process
  // get different folders, such as "talks-3" and "talks-4".
  static std::atomic<int> made{0};
  fs::path dir = scratch_dir() / fmt::format("{}-{}", name, made++);
  fs::create_directories(dir);
  return dir;
}

// Object 1 is the catalog, object 2 the page tree, and page i takes the pair 3 + 2i (page) and 4 +
// 2i (its drawing). Two pages thus give objects 3 to 6 and the kids "3 0 R 5 0 R". The order of
// the push_back calls must match these numbers.
void write_pdf(const fs::path& path, const std::vector<Rgb>& colours) {
  std::vector<std::string> objects;
  std::string kids;
  for (std::size_t i = 0; i < colours.size(); ++i) kids += fmt::format("{} 0 R ", 3 + 2 * i);
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back(fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const auto& c = colours[i];
    objects.push_back(fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 160 90] /Contents {} 0 R >>", 4 + 2 * i));
    // PDF colours run from 0 to 1, so red becomes "1.000 0.000 0.000 rg", followed by a rectangle
    // over the whole page.
    const std::string content =
        fmt::format("{:.3f} {:.3f} {:.3f} rg 0 0 160 90 re f", c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
    objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size(), content));
  }
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it is the position of the object's first byte, as
    // the table needs.
    offsets.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  const std::size_t xref = pdf.size();
  // The count is one more than the objects because entry 0 heads the list of free objects.
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  // PDF readers expect entries of exactly 20 bytes: 10 digits, a space, 5 digits, a space, the
  // letter, a space and the newline.
  for (std::size_t offset : offsets) pdf += fmt::format("{:010} 00000 n \n", offset);
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
  write_text(path, pdf);
}

// Slide i is a page that names the style "fill<i>", and that style carries the colour. The styles
// and the pages are gathered separately because they belong in different sections of the one XML
// text.
void write_fodp(const fs::path& path, const std::vector<Rgb>& colours) {
  std::string styles;
  std::string pages;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    styles += fmt::format(
        R"(<style:style style:name="fill{}" style:family="drawing-page"><style:drawing-page-properties draw:fill="solid" draw:fill-color="{}" draw:background-size="full"/></style:style>)"
        "\n",
        i, hex(colours[i]));
    pages += fmt::format(R"(<draw:page draw:name="page{}" draw:style-name="fill{}" draw:master-page-name="plain"/>)"
                         "\n",
                         i + 1, i);
  }
  write_text(path, fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles>
<style:page-layout style:name="layout"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="16cm" fo:page-height="9cm" style:print-orientation="landscape"/></style:page-layout>
{}</office:automatic-styles>
<office:master-styles><style:master-page style:name="plain" style:page-layout-name="layout"/></office:master-styles>
<office:body><office:presentation>
{}</office:presentation></office:body>
</office:document>
)",
                               styles, pages));
}

void write_solid_png(const fs::path& path, std::uint32_t width, std::uint32_t height, Rgb colour) {
  // Red sits in the lowest byte and alpha in the highest, so {255, 0, 0} packs to 0xFF0000FF.
  const picture::PackedColor packed = picture::PackedColor{colour[0]} | picture::PackedColor{colour[1]} << 8 | picture::PackedColor{colour[2]} << 16 |
                             picture::PackedColor{255} << 24;
  auto frame = picture::Frame::solid(width, height, packed);
  ASSERT_TRUE(frame);
  text_testing::write_png(path, *frame);
}

fs::path program_dir(const std::map<std::string, std::string>& programs) {
  const fs::path dir = fresh_dir("bin");
  for (const auto& [name, body] : programs) {
    const fs::path program = dir / name;
    // A space or newline marks a script even if it starts with a slash: "/usr/bin/pdftoppm" is
    // linked, while "/bin/sleep 600 & wait" is written out as a script.
    if (body.starts_with('/') && body.find_first_of(" \n") == std::string::npos) {
      fs::create_symlink(body, program);
    } else {
      write_text(program, body.starts_with("#!") ? body : "#!/bin/sh\n" + body + "\n");
      // A newly written file has no execute permission, and without it the script could not be
      // started.
      fs::permissions(program, fs::perms::owner_all);
    }
  }
  return dir;
}

bool process_ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  // A process that is gone has no entry in /proc.
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  // "pid (name) state …": the state follows the last parenthesis.
  const auto close = line.rfind(')');
  // In "42 (sh) S 1" the parenthesis is at index 6 and the state at 8. Searching from the end
  // matters because the name may itself hold parentheses. Z is a zombie and X a dead process; a
  // line too short to hold a state also counts as ended.
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

// A file that is missing or still empty gives an empty list, so callers can poll until the
// expected number of ids is there.
std::vector<int> pids_in(const fs::path& file) {
  std::ifstream in(file);
  std::vector<int> pids;
  for (int pid; in >> pid;) pids.push_back(pid);
  return pids;
}

bool centre_is(const picture::Frame& frame, Rgb colour) {
  const auto p = pixel(frame, frame.width / 2, frame.height / 2);
  // A channel may be off by up to 8, but alpha must be exactly 255. The conversion to int lets the
  // difference go below zero.
  for (int i = 0; i < 3; ++i)
    if (std::abs(int{p[i]} - int{colour[i]}) > 8) return false;
  return p[3] == 255;
}

}  // namespace zelvan::media::testing
