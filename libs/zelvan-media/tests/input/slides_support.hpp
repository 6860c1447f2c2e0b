#pragma once
// Documents and stand-in programs for the presentation and playlist tests: PDFs and flat ODF
// presentations written here page by page in solid colours, folders of programs to put on PATH,
// and environment changes undone at the end of a test.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zelvan/picture/frame.hpp"

namespace zelvan::media::testing {

using Rgb = std::array<std::uint8_t, 3>;

inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb green{0, 255, 0};
inline constexpr Rgb blue{0, 0, 255};

// Sets (or with none, unsets) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A new empty folder in the scratch folder.
std::filesystem::path fresh_dir(const std::string& name);

// A PDF of 16:9 pages (160 × 90 points), page i filled with colours[i].
void write_pdf(const std::filesystem::path& path, const std::vector<Rgb>& colours);
// A flat ODF presentation (one XML file) of 16:9 slides, slide i filled with colours[i].
void write_fodp(const std::filesystem::path& path, const std::vector<Rgb>& colours);
// A PNG of width × height in one opaque colour.
void write_solid_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, Rgb colour);

// A folder to put on PATH holding `programs`: name → a shell script body (run by /bin/sh unless
// it starts with its own "#!" line), or a lone absolute path of a real program to link to.
std::filesystem::path program_dir(const std::map<std::string, std::string>& programs);

// Whether process `pid` is gone or only waits to be reaped (not running any more).
bool process_ended(int pid);
// The process ids a stand-in program wrote to `file`, one a line.
std::vector<int> pids_in(const std::filesystem::path& file);

// Whether the pixel at the frame's centre is opaque and near `colour` (anti-aliasing aside).
bool centre_is(const picture::Frame& frame, Rgb colour);

}  // namespace zelvan::media::testing
