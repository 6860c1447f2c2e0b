/*
 * Checks how a presentation becomes slides in an input, how steps move through them, and what is
 * left once the input stops. The first fixture starts a presentation input on a deck and points
 * TMPDIR at a fresh folder, where the conversion's files can be inspected. The second skips
 * conversion and runs the slide loop over ready PNGs on a thread of its own. Slides and errors
 * arrive from another thread, so the tests poll the frame, error and item index rather than read
 * them straight after a start or step.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "input/slides_support.hpp"
#include "input/stepped_inputs.hpp"
#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/slides.hpp"

namespace zelvan::media {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// LibreOffice's first start in a fresh profile is slow on a busy machine.
constexpr auto conversion_wait = 120s;

class PresentationInput : public ::testing::Test {
 protected:
  void SetUp() override { init_gstreamer(); }

  fs::path cache_root() const { return tmp_ / fmt::format("zelvan-slides-{}", getuid()); }

  const fs::path tmp_ = fresh_dir("tmp");
  // Declared after tmp_ because members are initialised in declaration order and this one reads
  // tmp_.
  ScopedEnv tmpdir_{"TMPDIR", tmp_.string()};
};

bool shows(const InputRuntime& input, Rgb colour) {
  const auto frame = input.frame();
  return frame && centre_is(*frame, colour);
}

// The one test that runs the real office program.
TEST_F(PresentationInput, ShowsTheSlidesOfAnOfficePresentationAndStepsThroughThem) {
  const fs::path deck = fresh_dir("talks") / "deck.fodp";
  write_fodp(deck, {red, green, blue});
  auto input = InputRuntime::start(SourceKind::Presentation{deck}, 160, 90);
  // An error also ends the wait, so a failed conversion is reported at once instead of after two
  // minutes.
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr || input->error(); }, conversion_wait));
  ASSERT_FALSE(input->error()) << *input->error();
  EXPECT_TRUE(shows(*input, red));
  EXPECT_EQ(input->item_count, 3u);
  EXPECT_EQ(input->item_index, 0u);

  const struct {
    std::int32_t step;
    std::uint32_t index;
    // Steps are relative and stop at either end: from slide 1, +10 would be 11 but gives 2, the
    // last of three; from there −10 gives 0.
    Rgb colour;
  } steps[] = {{1, 1, green}, {10, 2, blue}, {-10, 0, red}};
  for (const auto& s : steps) {
    input->step(s.step);
    EXPECT_TRUE(wait_until([&] { return input->item_index == s.index && shows(*input, s.colour); })) << s.step;
  }
  EXPECT_FALSE(input->error());

  // The slides and the PDF are kept; the office program's profile is not.
  const auto versions = std::vector(fs::directory_iterator(cache_root()), fs::directory_iterator());
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_TRUE(fs::exists(versions[0].path() / "deck.pdf"));
  EXPECT_EQ(slides::list_pngs(versions[0].path()).size(), 3u);
  EXPECT_FALSE(fs::exists(versions[0].path() / "profile"));
}

TEST_F(PresentationInput, WithoutAnOfficeProgramItShowsWhatIsNeeded) {
  const fs::path deck = fresh_dir("talks") / "deck.odp";
  write_fodp(deck, {red});
  // With only pdftoppm on the PATH, the search for an office program finds nothing. It is set
  // before the input starts, since the search runs after that.
  const ScopedEnv path("PATH", program_dir({{"pdftoppm", "/usr/bin/pdftoppm"}}).string());
  auto input = InputRuntime::start(SourceKind::Presentation{deck}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_EQ(*input->error(), "LibreOffice is needed to open presentations (or export the file as PDF)");
  EXPECT_EQ(input->frame(), nullptr);
}

TEST_F(PresentationInput, StoppingTheInputEndsARunningConversion) {
  const fs::path deck = fresh_dir("talks") / "deck.odp";
  write_fodp(deck, {red});
  const fs::path pids = tmp_ / "pids";
  const ScopedEnv path(
      "PATH", program_dir({{"soffice", "/bin/sleep 600 & echo $! > '" + pids.string() + "'; echo $$ >> '" +
                                           pids.string() + "'; wait"},
                           {"pdftoppm", "/usr/bin/pdftoppm"}})
                  .string());
  auto input = InputRuntime::start(SourceKind::Presentation{deck}, 160, 90);
  // Two pids mean that both the shell and its child are running, so the stop below meets a
  // conversion in progress.
  ASSERT_TRUE(wait_until([&] { return pids_in(pids).size() == 2 || input->error(); }));
  ASSERT_FALSE(input->error()) << *input->error();
  input->stop();
  // Ending only the shell would leave its sleep running for ten minutes, so both pids are checked.
  for (int pid : pids_in(pids)) EXPECT_TRUE(wait_until([&] { return process_ended(pid); })) << pid;
  EXPECT_TRUE(wait_until([&] { return fs::is_empty(cache_root()); }));
  // The builder thread's last act: it must not still be logging while the test program exits.
  EXPECT_TRUE(wait_until([&] { return input->error().has_value(); }));
}

// The loop itself, over pictures made here.
class PresentationLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    init_gstreamer();
    write_solid_png(dir_ / "1.png", 16, 9, red);
    write_solid_png(dir_ / "3.png", 16, 9, blue);
  }
  void TearDown() override {
    // Stop comes before join: the loop runs until its input stops, so joining first would hang. A
    // test may already have joined the thread, hence the check.
    input_->stop();
    if (loop_.joinable()) loop_.join();
  }
  void run(std::vector<fs::path> slides) {
    loop_ = std::thread([this, slides = std::move(slides)] {
      EXPECT_TRUE(run_presentation(input_, slides));
    });
  }

  const fs::path dir_ = fresh_dir("slides");
  // A colour input has no picture of its own, so a frame seen here comes from the loop.
  std::shared_ptr<InputRuntime> input_ = InputRuntime::start(SourceKind::Color{{0, 0, 0, 0}}, 160, 90);
  std::thread loop_;
};

TEST_F(PresentationLoop, ABadSlideShowsItsErrorAndStepsGoOn) {
  run({dir_ / "1.png", dir_ / "missing.png", dir_ / "3.png"});
  ASSERT_TRUE(wait_until([&] { return shows(*input_, red); }));
  input_->step(1);
  ASSERT_TRUE(wait_until([&] { return input_->error().has_value(); }));
  EXPECT_TRUE(input_->error()->starts_with((dir_ / "missing.png").string() + ": "));
  EXPECT_EQ(input_->item_index, 1u);
  EXPECT_TRUE(shows(*input_, red));  // the previous picture stays
  input_->step(1);
  EXPECT_TRUE(wait_until([&] { return shows(*input_, blue); }));
  EXPECT_TRUE(input_->error().has_value());  // a later good slide does not clear it
}

TEST_F(PresentationLoop, EndsWhenTheInputStopsAndTakesItsStepSenderAway) {
  run({dir_ / "1.png"});
  ASSERT_TRUE(wait_until([&] { return shows(*input_, red); }));
  input_->stop();
  // Once joined, the loop cannot still be taking steps when the next one is sent.
  loop_.join();
  // No loop listens any more: a step goes nowhere.
  input_->step(1);
  EXPECT_EQ(input_->item_index, 0u);
}

}  // namespace
}  // namespace zelvan::media
