#include <gtest/gtest.h>

#include "input/slides_support.hpp"
#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Pictures in three colours, a PNG named like a JPEG, and a 1 s clip with and without its
// extension; made once.
struct Media {
  fs::path dir, red, green, blue, photo, clip, bare_clip;
};
const Media& media() {
  static const Media made = [] {
    Media m;
    m.dir = fresh_dir("playlist");
    m.red = m.dir / "red.png";
    m.green = m.dir / "green.png";
    m.blue = m.dir / "blue.png";
    m.photo = m.dir / "photo.JPG";
    m.clip = m.dir / "clip.mp4";
    m.bare_clip = m.dir / "clip";
    write_solid_png(m.red, 16, 9, testing::red);
    write_solid_png(m.green, 16, 9, testing::green);
    write_solid_png(m.blue, 16, 9, testing::blue);
    write_solid_png(m.photo, 16, 9, testing::red);
    encode_clip(m.clip, 160, 90, 1.0);
    fs::copy_file(m.clip, m.bare_clip);
    return m;
  }();
  return made;
}

bool shows(const InputRuntime& input, Rgb colour) {
  const auto frame = input.frame();
  return frame && centre_is(*frame, colour);
}

// The item indices the input shows, each change once, until `done` holds.
// The items shown from `first` on (the index before a step: a picture item starts at once, so
// the step's item may already show at the first sample).
std::vector<std::uint32_t> indices_until(const InputRuntime& input, const std::function<bool()>& done,
                                         std::uint32_t first) {
  std::vector<std::uint32_t> seen{first};
  wait_until([&] {
    if (input.item_index != seen.back()) seen.push_back(input.item_index);
    return done();
  });
  return seen;
}

std::vector<std::uint32_t> indices_until(const InputRuntime& input, const std::function<bool()>& done) {
  return indices_until(input, done, input.item_index);
}

class Playlist : public ::testing::Test {
 protected:
  void SetUp() override {
    init_gstreamer();
    ASSERT_FALSE(media().dir.empty());
  }
  void TearDown() override {
    if (input_) input_->stop();
  }
  void start(std::vector<fs::path> items, std::uint32_t image_secs, bool looping = false) {
    input_ = InputRuntime::start(SourceKind::Playlist{std::move(items), image_secs, looping}, 160, 90);
  }
  bool take_ended() { return input_->ended.exchange(false); }

  std::shared_ptr<InputRuntime> input_;
};

TEST_F(Playlist, ShowsAPictureForASecondThenPlaysMediaToItsEnd) {
  const auto started = Clock::now();
  // image_secs 0 shows a picture for 1 s; photo.JPG is a picture, "clip" without extension media.
  start({media().photo, media().bare_clip}, 0);
  ASSERT_TRUE(wait_until([&] { return shows(*input_, red); })) << input_->error().value_or("");
  EXPECT_EQ(input_->item_count, 2u);
  ASSERT_TRUE(wait_until([&] { return input_->item_index == 1; }));
  EXPECT_GE(Clock::now() - started, 1s);
  ASSERT_TRUE(wait_until([&] { return input_->has_audio.load(); })) << input_->error().value_or("");
  EXPECT_TRUE(wait_until([&] { return !shows(*input_, red); }));
  ASSERT_TRUE(wait_until([&] { return input_->ended.load(); }));
  EXPECT_EQ(input_->item_index, 1u);
  EXPECT_FALSE(input_->error());
}

TEST_F(Playlist, PlaysItsItemsInOrderThenWaitsAtTheEndForAStep) {
  start({media().red, media().green, media().blue}, 1);
  EXPECT_EQ(indices_until(*input_, [&] { return input_->ended.load(); }), (std::vector<std::uint32_t>{0, 1, 2}));
  ASSERT_TRUE(take_ended());
  EXPECT_TRUE(shows(*input_, blue));

  // +1 at the end starts the first item; the counter is then past the end, so the list ends
  // again after it.
  const std::uint32_t last = input_->item_index;
  input_->step(1);
  EXPECT_EQ(indices_until(*input_, [&] { return input_->ended.load(); }, last), (std::vector<std::uint32_t>{2, 0}));
  ASSERT_TRUE(take_ended());

  // −1 at the end starts the second item.
  input_->step(-1);
  EXPECT_TRUE(wait_until([&] { return input_->item_index == 1 && shows(*input_, green); }));
}

TEST_F(Playlist, ABackStepFromTheFirstItemShowsTheLastThenTheFirstFollows) {
  start({media().red, media().green, media().blue}, 1);
  ASSERT_TRUE(wait_until([&] { return shows(*input_, red); }));
  const std::uint32_t first = input_->item_index;
  input_->step(-1);
  // The counter went to −1: item 2 is shown, and its natural end brings the counter to 0, not
  // to the end of the list.
  EXPECT_EQ(indices_until(*input_, [&] { return input_->ended.load(); }, first),
            (std::vector<std::uint32_t>{0, 2, 0, 1, 2}));
}

TEST_F(Playlist, ARelativeItemShowsItsErrorAndTheNextStartsHalfASecondLater) {
  // A relative path is never resolved against the current folder, even where the file exists.
  const fs::path here = fs::current_path();
  fs::current_path(media().dir);
  const auto started = Clock::now();
  start({"clip.mp4", media().red}, 1);
  ASSERT_TRUE(wait_until([&] { return input_->item_index == 1; }));
  fs::current_path(here);
  EXPECT_GE(Clock::now() - started, 500ms);
  ASSERT_TRUE(input_->error());
  EXPECT_NE(input_->error()->find("clip.mp4"), std::string::npos) << *input_->error();
  EXPECT_NE(input_->error()->find("absolute"), std::string::npos) << *input_->error();
  EXPECT_FALSE(input_->has_audio);

  // A later good item does not clear the error.
  ASSERT_TRUE(wait_until([&] { return shows(*input_, red); }));
  EXPECT_TRUE(input_->error());
}

TEST_F(Playlist, StoppingAnInputThatWaitsAtTheEndEndsItsLoop) {
  start({media().red}, 1);
  ASSERT_TRUE(wait_until([&] { return input_->ended.load(); }));
  const std::weak_ptr<InputRuntime> weak = input_;
  input_->stop();
  input_.reset();
  // The loop held the input on its builder thread; once it ends, the input goes.
  EXPECT_TRUE(wait_until([&] { return weak.expired(); }));
}

TEST_F(Playlist, ALoopingListGoesBackToItsFirstItemWithoutEnding) {
  start({media().red, media().green}, 1, /*looping=*/true);
  ASSERT_TRUE(wait_until([&] { return input_->item_index == 1; }));
  ASSERT_TRUE(wait_until([&] { return input_->item_index == 0 && shows(*input_, red); }));
  EXPECT_FALSE(input_->ended);
}

}  // namespace
}  // namespace zelvan::media
