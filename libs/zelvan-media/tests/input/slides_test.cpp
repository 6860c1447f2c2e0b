#include <fmt/format.h>
#include <fstream>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "input/slides_support.hpp"
#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/slides.hpp"

namespace zelvan::media {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// An absolute path without spaces, so program_dir makes a link to the real program instead of a
// script.
constexpr const char* real_pdftoppm = "/usr/bin/pdftoppm";

// Fixes the modification time, which is part of the name of a version folder, so that tests can
// predict it or make two files agree.
void set_mtime(const fs::path& path, time_t seconds) {
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

std::vector<std::string> names(const std::vector<fs::path>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(p.filename().string());
  return out;
}

// A file that cannot be opened reads as empty text.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A studio converting one presentation, as a process of its own that the test kills.
class ConvertingStudio {
 public:
  // posix_spawn wants writable argument strings, hence the two local copies. Passing environ hands
  // on the fixture's TMPDIR and PATH, so the child must be created after use_programs.
  explicit ConvertingStudio(const fs::path& presentation) {
    std::string program = ZELVAN_CONVERT_SLIDES;
    std::string argument = presentation.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ), 0);
  }
  ~ConvertingStudio() { kill(); }
  ConvertingStudio(const ConvertingStudio&) = delete;
  ConvertingStudio& operator=(const ConvertingStudio&) = delete;

  // SIGKILL gives the process no chance to clean up, which is the situation under test. waitpid
  // reaps it, and resetting pid_ makes the destructor's second call do nothing instead of
  // signalling an id that may since belong to another process.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Each test has a temporary folder of its own, so caches never carry over between tests.
class Slides : public ::testing::Test {
 protected:
  void SetUp() override { init_gstreamer(); }

  fs::path cache_root() const { return tmp_ / fmt::format("zelvan-slides-{}", getuid()); }
  // Whether the conversions left nothing in the cache (no version folder, no work folder).
  // The names of the unfinished conversions' work folders.
  std::vector<std::string> work_folders() const {
    // Unfinished work is recognised by the leading dot of its folder's name; finished version
    // folders have none. The error code makes a missing cache folder read as an empty list instead
    // of throwing.
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(cache_root(), ec))
      if (entry.path().filename().string().starts_with('.')) found.push_back(entry.path().filename().string());
    return found;
  }
  // A cache folder that was not created at all counts as empty too.
  bool cache_is_empty() const {
    std::error_code ec;
    return !fs::exists(cache_root()) || fs::is_empty(cache_root(), ec);
  }
  // PATH holds exactly these programs for the rest of the test.
  void use_programs(const std::map<std::string, std::string>& programs) {
    path_.reset();
    path_.emplace("PATH", program_dir(programs).string());
  }
  // The slide picture as an input of 160 × 90 would show it.
  static picture::Frame shown(const fs::path& slide) {
    // The black input serves just to get at load_picture, and it lasts until the end of this
    // statement.
    auto picture = InputRuntime::start(SourceKind::Color{{0, 0, 0, 255}}, 160, 90)->load_picture(slide);
    EXPECT_TRUE(picture) << picture.error().to_string();
    return picture ? std::move(picture).value() : picture::Frame{};
  }

  // The order of these members matters: tmpdir_ needs tmp_ to exist, and destruction runs
  // backwards, so PATH is restored before TMPDIR.
  const fs::path tmp_ = fresh_dir("tmp");
  ScopedEnv tmpdir_{"TMPDIR", tmp_.string()};
  std::optional<ScopedEnv> path_;
};

// "notes.PNG" is left out for its upper-case ending and "slide.png.tmp" because .png is not at the
// end. Byte-wise order puts slide-02 before slide-10 thanks to the leading zero.
TEST(ListPngs, KeepsLowerCasePngEntriesSortedByteWise) {
  const fs::path dir = fresh_dir("pngs");
  for (const char* name : {"slide-10.png", "slide-02.png", "slide-01.png", "notes.PNG", "slide.png.tmp"})
    std::ofstream(dir / name) << "x";
  EXPECT_EQ(names(slides::list_pngs(dir)), (std::vector<std::string>{"slide-01.png", "slide-02.png", "slide-10.png"}));
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(slides::list_pngs(dir / "missing").empty());
}

// Lays out two folders so that the order of names and the order of folders disagree, then checks
// which of them wins.
TEST(Tool, FindsTheFirstNamedExecutableFileOnPath) {
  const fs::path first = program_dir({{"plain", "exit 0"}, {"libreoffice", "exit 0"}});
  const fs::path second = program_dir({{"soffice", "exit 0"}, {"plain", "exit 0"}, {"viewer.exe", "exit 0"}});
  // A file that cannot be run and a folder do not count.
  std::ofstream(first / "soffice") << "not a program";
  fs::create_directory(first / "viewer");
  // The leading, doubled and trailing colons make empty PATH entries, which must not disturb the
  // search.
  const ScopedEnv path("PATH", ":" + first.string() + "::" + second.string() + ":");

  // The order of the names counts before the order of the folders: soffice is found in the second
  // folder even though libreoffice is in the first. Swapping the names swaps the result.
  EXPECT_EQ(slides::tool({"soffice", "libreoffice"}), second / "soffice");
  EXPECT_EQ(slides::tool({"libreoffice", "soffice"}), first / "libreoffice");
  // Both folders hold this name, so here the earlier folder wins.
  EXPECT_EQ(slides::tool({"plain"}), first / "plain");
  // The folder named viewer is passed over, and the search also accepts the name with .exe added.
  EXPECT_EQ(slides::tool({"viewer"}), second / "viewer.exe");
  // An absolute path among the names is checked as it stands, without PATH, but it must still be
  // executable, as the next line shows.
  EXPECT_EQ(slides::tool({"nothing", (first / "plain").string()}), first / "plain");
  EXPECT_EQ(slides::tool({(first / "soffice").string()}), std::nullopt);
  EXPECT_EQ(slides::tool({"nothing"}), std::nullopt);

  // Hides the PATH set above until the end of the test. Plain names then find nothing, while
  // absolute paths still work.
  const ScopedEnv no_path("PATH", std::nullopt);
  EXPECT_EQ(slides::tool({"plain"}), std::nullopt);
  EXPECT_EQ(slides::tool({(second / "plain").string()}), second / "plain");
}

TEST_F(Slides, RendersEveryPageOfAPdfInOrderWithoutTheOfficeProgram) {
  const fs::path dir = fresh_dir("talks");
  std::vector<testing::Rgb> colours;
  // Red grows by 20 per page, from 0 to 220, so the first and last pages differ by far more than
  // the 8 that centre_is tolerates, and pages in the wrong order would be noticed.
  for (std::uint8_t page = 0; page < 12; ++page) colours.push_back({static_cast<std::uint8_t>(page * 20), 0, 255});
  // The upper-case ending checks that the file still counts as a PDF.
  write_pdf(dir / "slides.PDF", colours);
  set_mtime(dir / "slides.PDF", 1000);
  use_programs({{"soffice", ": > '" + (tmp_ / "office-ran").string() + "'; exit 1"}, {"pdftoppm", real_pdftoppm}});

  auto pictures = slides::render_slides(dir / "slides.PDF", 160, 90);
  ASSERT_TRUE(pictures) << pictures.error().to_string();
  std::vector<std::string> expected;
  // Twelve pages need two digits, and with the leading zero the order by name is also the page
  // order.
  for (int page = 1; page <= 12; ++page) expected.push_back(fmt::format("slide-{:02}.png", page));
  EXPECT_EQ(names(*pictures), expected);
  EXPECT_FALSE(fs::exists(tmp_ / "office-ran"));
  // Slides lie two levels down: the cache root, then a version folder, then the pictures.
  EXPECT_EQ(pictures->front().parent_path().parent_path(), cache_root());
  // The folder name starts with the file's stem, its modification time and the size asked for;
  // what follows is left open here.
  EXPECT_TRUE(pictures->front().parent_path().filename().string().starts_with("slides-1000-160x90-"));
  EXPECT_TRUE(centre_is(shown(pictures->front()), colours.front()));
  EXPECT_TRUE(centre_is(shown(pictures->back()), colours.back()));
  struct stat st {};
  ASSERT_EQ(stat(cache_root().c_str(), &st), 0);
  // The cache folder must be open to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(Slides, ASecondStartWithTheSameFileAndSizeRunsNoProgram) {
  const fs::path deck = fresh_dir("talks") / "deck.pdf";
  write_pdf(deck, {red, green});
  use_programs({{"pdftoppm", real_pdftoppm}});
  auto first = slides::render_slides(deck, 160, 90);
  ASSERT_TRUE(first) << first.error().to_string();

  // Both programs are replaced by one script that leaves a mark and fails, so any use of either
  // would be noticed twice: by the file and by the error.
  const std::string mark = ": > '" + (tmp_ / "ran").string() + "'; exit 1";
  use_programs({{"soffice", mark}, {"pdftoppm", mark}});
  auto second = slides::render_slides(deck, 160, 90);
  ASSERT_TRUE(second) << second.error().to_string();
  EXPECT_EQ(*second, *first);
  EXPECT_FALSE(fs::exists(tmp_ / "ran"));

  // Another size is another version of the slides.
  auto larger = slides::render_slides(deck, 320, 180);
  ASSERT_FALSE(larger);
  EXPECT_EQ(larger.error().to_string(), "the slides could not be rendered");
  // The mark appears now that a conversion is needed, which proves that its absence above meant no
  // program had run.
  EXPECT_TRUE(fs::exists(tmp_ / "ran"));
}

TEST_F(Slides, AVersionFolderWithoutSlidesIsConvertedAgain) {
  const fs::path deck = fresh_dir("talks") / "deck.pdf";
  write_pdf(deck, {red, green});
  use_programs({{"pdftoppm", real_pdftoppm}});
  auto first = slides::render_slides(deck, 160, 90);
  ASSERT_TRUE(first) << first.error().to_string();
  const fs::path version = first->front().parent_path();
  // Leaves the version folder in place but without slides, and with a stray file in it. The next
  // start must treat it as not converted and replace it although it is not empty.
  for (const auto& slide : *first) fs::remove(slide);
  std::ofstream(version / "leftover") << "x";

  auto second = slides::render_slides(deck, 160, 90);
  ASSERT_TRUE(second) << second.error().to_string();
  EXPECT_EQ(*second, *first);
  EXPECT_FALSE(fs::exists(version / "leftover"));
}

TEST_F(Slides, SameNamedPresentationsFromDifferentFoldersKeepTheirOwnSlides) {
  const fs::path a = fresh_dir("a") / "deck.pdf";
  const fs::path b = fresh_dir("b") / "deck.pdf";
  write_pdf(a, {red});
  write_pdf(b, {blue});
  // With the name, the time and the size all equal, the folder the file lies in is what is left to
  // tell the two versions apart.
  set_mtime(a, 1000);
  set_mtime(b, 1000);
  use_programs({{"pdftoppm", real_pdftoppm}});
  auto from_a = slides::render_slides(a, 160, 90);
  auto from_b = slides::render_slides(b, 160, 90);
  ASSERT_TRUE(from_a && from_b);
  EXPECT_NE(from_a->front().parent_path(), from_b->front().parent_path());
  EXPECT_TRUE(centre_is(shown(from_a->front()), red));
  EXPECT_TRUE(centre_is(shown(from_b->front()), blue));
}

// Runs through the ways a conversion can fail: a program that is not on PATH, one that fails, one
// that succeeds without output, one that cannot be started, and a presentation that does not
// exist.
TEST_F(Slides, FailuresGiveTheirTextAndLeaveNothingInTheCache) {
  const fs::path dir = fresh_dir("talks");
  write_pdf(dir / "deck.pdf", {red});
  write_fodp(dir / "deck.odp", {red});
  const struct {
    const char* file;
    // These are the sole programs on PATH for the case, so one that is not listed cannot be found.
    std::map<std::string, std::string> programs;
    std::string error;
  } cases[] = {
      {"deck.odp", {{"pdftoppm", real_pdftoppm}}, "LibreOffice is needed to open presentations (or export the file as PDF)"},
      {"deck.pdf", {{"soffice", "exit 0"}}, "pdftoppm (Poppler) is needed to show slides"},
      {"deck.odp", {{"soffice", "exit 1"}, {"pdftoppm", real_pdftoppm}}, "LibreOffice could not convert the presentation"},
      // LibreOffice also exits 0 when it cannot load the file.
      {"deck.odp", {{"soffice", "exit 0"}, {"pdftoppm", real_pdftoppm}}, "LibreOffice could not convert the presentation"},
      {"deck.odp", {{"soffice", "#!/no/such/shell\n"}, {"pdftoppm", real_pdftoppm}}, "LibreOffice: No such file or directory"},
      {"deck.pdf", {{"pdftoppm", "exit 1"}}, "the slides could not be rendered"},
      {"deck.pdf", {{"pdftoppm", "exit 0"}}, "the presentation has no pages"},
      {"missing.pdf", {{"pdftoppm", real_pdftoppm}},
       "the slides could not be rendered: " + (dir / "missing.pdf").string() + ": No such file or directory"},
      {"missing.odp", {{"soffice", "exit 0"}, {"pdftoppm", real_pdftoppm}},
       "LibreOffice could not convert the presentation: " + (dir / "missing.odp").string() +
           ": No such file or directory"},
  };
  for (const auto& c : cases) {
    use_programs(c.programs);
    auto pictures = slides::render_slides(dir / c.file, 160, 90);
    ASSERT_FALSE(pictures) << c.file << " " << c.error;
    EXPECT_EQ(pictures.error().to_string(), c.error);
    // Checked in every round, so something left behind is reported with the case that caused it.
    EXPECT_TRUE(cache_is_empty()) << c.error;
  }
}

TEST_F(Slides, ProgramsGetAnAbsolutePathAndAPrivateOfficeProfile) {
  const fs::path dir = fresh_dir("talks");
  write_fodp(dir / "-deck.odp", {red});
  write_pdf(dir / "-notes.pdf", {red});
  const fs::path office_args = tmp_ / "office-args";
  const fs::path raster_args = tmp_ / "raster-args";
  use_programs({{"soffice", "printf '%s\\n' \"$@\" > '" + office_args.string() + "'; exit 1"},
                {"pdftoppm", "printf '%s\\n' \"$@\" > '" + raster_args.string() + "'; exit 1"}});
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  // A name beginning with "-" must not reach the programs as an option.
  const auto office = slides::render_slides("-deck.odp", 160, 90);
  const auto raster = slides::render_slides("-notes.pdf", 320, 180);
  // Goes back before the first ASSERT, since a failed one would return and leave the whole test
  // process in the other folder.
  fs::current_path(here);
  ASSERT_FALSE(office);
  ASSERT_FALSE(raster);

  std::istringstream lines(read_text(office_args));
  std::vector<std::string> args;
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  // The seven are the profile option, --headless, --convert-to, pdf, --outdir, the work folder and
  // the presentation.
  ASSERT_EQ(args.size(), 7u) << read_text(office_args);
  const fs::path work = args[5];
  // The profile lies inside the work folder, so conversions do not share one and it goes away
  // together with that folder.
  EXPECT_EQ(args[0], "-env:UserInstallation=file://" + (work / "profile").string());
  EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 5),
            (std::vector<std::string>{"--headless", "--convert-to", "pdf", "--outdir"}));
  EXPECT_EQ(work.parent_path(), cache_root());
  // The relative name was resolved against the current folder, so the argument begins with "/" and
  // not with "-".
  EXPECT_EQ(args[6], (dir / "-deck.odp").string());

  // The width is fixed at 320, and -1 lets pdftoppm work out the height from the shape of the
  // page.
  const std::string raster_expected = fmt::format("-png\n-scale-to-x\n320\n-scale-to-y\n-1\n{}\n",
                                                  (dir / "-notes.pdf").string());
  EXPECT_TRUE(read_text(raster_args).starts_with(raster_expected)) << read_text(raster_args);
  // The last argument is the prefix for the output files, to which pdftoppm adds the page number
  // and .png.
  EXPECT_TRUE(read_text(raster_args).ends_with("/slide\n"));
  EXPECT_TRUE(cache_is_empty());
}

TEST_F(Slides, AHangingProgramIsKilledAtTheLimitAndLeavesNothing) {
  const fs::path dir = fresh_dir("talks");
  write_pdf(dir / "deck.pdf", {red});
  write_fodp(dir / "deck.odp", {red});
  const fs::path pids = tmp_ / "pids";
  // The stand-in starts a helper of its own, as LibreOffice does. PATH holds only the stand-ins,
  // so the scripts name the programs they need by their paths.
  const std::string hang = "/bin/sleep 600 & echo $! > '" + pids.string() + "'; echo $$ >> '" + pids.string() + "'; wait";
  const struct {
    const char* file;
    std::map<std::string, std::string> programs;
    std::string error;
  } cases[] = {
      {"deck.odp", {{"soffice", hang}, {"pdftoppm", real_pdftoppm}}, "LibreOffice: timed out after 1 s and was stopped"},
      {"deck.pdf", {{"pdftoppm", hang}}, "pdftoppm: timed out after 1 s and was stopped"},
  };
  for (const auto& c : cases) {
    // Removes the ids of the previous case, which would otherwise be taken for this one's if its
    // program did not start.
    fs::remove(pids);
    use_programs(c.programs);
    // Limits of 1 s replace the defaults to keep the test short; each case runs into the limit of
    // a different program.
    auto pictures = slides::render_slides(dir / c.file, 160, 90, {.office = 1s, .rasteriser = 1s});
    ASSERT_FALSE(pictures);
    EXPECT_EQ(pictures.error().to_string(), c.error);
    const auto started = pids_in(pids);
    ASSERT_EQ(started.size(), 2u) << c.error;
    // The helper has to end as well, not just the program that was started. Ending takes a moment
    // after the signal, so the test polls.
    for (int pid : started) EXPECT_TRUE(wait_until([&] { return process_ended(pid); })) << pid;
    EXPECT_TRUE(cache_is_empty());
  }
}

TEST_F(Slides, AKilledStudiosProgramsEndWithItAndTheNextStartRemovesOnlyItsWorkFolder) {
  const fs::path dir = fresh_dir("talks");
  write_fodp(dir / "killed.odp", {red});
  write_fodp(dir / "running.odp", {red});
  write_pdf(dir / "deck.pdf", {red});
  const fs::path killed_pids = dir / "killed.odp.pids";
  const fs::path running_pids = dir / "running.odp.pids";
  // LibreOffice's launcher converts in a process of its own, as this stand-in's sleep does.
  // Both write their ids beside the presentation (the last argument).
  use_programs({{"soffice", R"(/bin/sleep 600 & echo $! > "$7.pids"; echo $$ >> "$7.pids"; wait)"},
                {"pdftoppm", real_pdftoppm}});
  ConvertingStudio killed(dir / "killed.odp");
  ConvertingStudio running(dir / "running.odp");
  ASSERT_TRUE(wait_until([&] { return pids_in(killed_pids).size() == 2 && pids_in(running_pids).size() == 2; }));
  ASSERT_EQ(work_folders().size(), 2u);

  killed.kill();
  // The killed process could not stop its programs itself, yet they must end with it.
  for (int pid : pids_in(killed_pids)) EXPECT_TRUE(wait_until([&] { return process_ended(pid); }, 10s)) << pid;
  for (int pid : pids_in(running_pids)) EXPECT_FALSE(process_ended(pid)) << pid;
  // Nobody was left to remove the killed process's work folder, so it is still there beside the
  // running one's.
  EXPECT_EQ(work_folders().size(), 2u);

  // The next start, here a PDF in this process, leaves the running studio's folder alone.
  ASSERT_TRUE(slides::render_slides(dir / "deck.pdf", 160, 90));
  // One folder is gone and the other remains, so a start tells a work folder still in use from an
  // abandoned one. The name of the remaining folder shows which it was.
  const auto left = work_folders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".running-")) << left[0];

  running.kill();
  for (int pid : pids_in(running_pids)) EXPECT_TRUE(wait_until([&] { return process_ended(pid); }, 10s)) << pid;
  // This version of the deck is already in the cache from the call above, so the clean-up also
  // happens on a start that has nothing to convert.
  ASSERT_TRUE(slides::render_slides(dir / "deck.pdf", 160, 90));
  EXPECT_TRUE(work_folders().empty());
}

TEST_F(Slides, ACacheFolderNotPrivateToTheUserIsNotUsed) {
  const fs::path deck = fresh_dir("talks") / "deck.pdf";
  write_pdf(deck, {red});
  use_programs({{"pdftoppm", real_pdftoppm}});
  // The target of the planted link; it must still be empty at the end, which shows that nothing
  // was written through the link.
  const fs::path elsewhere = fresh_dir("elsewhere");
  // Each plants a folder where the cache belongs; whether it could.
  const struct {
    const char* name;
    // Returns false where the situation cannot be set up, and the case is then skipped.
    std::function<bool()> plant;
  } cases[] = {
      {"open to others",
       [&] {
         fs::create_directory(cache_root());
         // Set explicitly because the umask may narrow the mode of a newly created folder.
         fs::permissions(cache_root(), fs::perms(0755));
         return true;
       }},
      {"a link",
       [&] {
         fs::create_directory_symlink(elsewhere, cache_root());
         return true;
       }},
      {"owned by another user",
       [&] {
         fs::create_directory(cache_root());
         // The mode is right here, so the owner is the one thing that differs from a usable cache
         // folder.
         fs::permissions(cache_root(), fs::perms(0700));
         return chown(cache_root().c_str(), getuid() + 1, getgid()) == 0;  // needs root
       }},
  };
  for (const auto& c : cases) {
    // Clears what the last case planted. For a link this removes the link itself and not the
    // folder it points to.
    fs::remove_all(cache_root());
    if (!c.plant()) continue;
    auto pictures = slides::render_slides(deck, 160, 90);
    // A cache folder that cannot be used is no reason to fail: the slides are still rendered, but
    // into another folder whose name begins the same way.
    ASSERT_TRUE(pictures) << c.name << ": " << pictures.error().to_string();
    const fs::path version = pictures->front().parent_path();
    EXPECT_NE(version.parent_path(), cache_root()) << c.name;
    EXPECT_TRUE(version.parent_path().filename().string().starts_with("zelvan-slides-")) << c.name;
    // The planted folder must be left untouched. For the link this looks through to its target.
    EXPECT_TRUE(fs::is_empty(cache_root())) << c.name;
    EXPECT_TRUE(fs::is_empty(elsewhere)) << c.name;
  }
}

}  // namespace
}  // namespace zelvan::media
