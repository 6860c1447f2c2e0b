/*
 * Drives file playback through InputRuntime on a short clip: paused start, play, end, loop, seek,
 * restart and two paths that cannot be opened. The input does its work after start has returned,
 * so the tests poll its state with wait_until. Progress is read from position(), which gives the
 * current place and the duration, or nothing while they are not known. A clip that does not loop
 * sets `rewind` and `ended` at its end; the next play() clears the first, and whoever reads the
 * second clears it.
 */
#include <gtest/gtest.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/testing/sound.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

// A 2 s clip (moving ball, 440 Hz tone), made once.
const std::filesystem::path& clip() {
  // A function-local static is initialized once per process, so the first test to ask pays for the
  // encoding and the rest share the file.
  static const std::filesystem::path path = [] {
    auto p = scratch_dir() / "clip.mp4";
    encode_clip(p, 320, 240, 2.0);
    return p;
  }();
  return path;
}

// Whether the input is playing: its position moves.
bool position_moves(InputRuntime& input) {
  // A position that is not known counts as standing still. So does a looping clip that wraps
  // within the 300 ms, so call this well before the end.
  const auto before = input.position();
  std::this_thread::sleep_for(300ms);
  const auto after = input.position();
  return before && after && after->first > before->first;
}

class FileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    init_gstreamer();
    // Asking for the clip here keeps the time to encode it out of the tests' own waits.
    ASSERT_FALSE(clip().empty());
  }
};

TEST_F(FileInput, StartsPausedShowingItsFirstPicture) {
  auto input = InputRuntime::start(SourceKind::File{clip(), false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 160u);
  EXPECT_EQ(input->frame()->height, 90u);
  ASSERT_TRUE(wait_until([&] { return input->position().has_value(); }));
  EXPECT_NEAR(std::chrono::duration<double>(input->position()->second).count(), 2.0, 0.1);
  EXPECT_FALSE(position_moves(*input));
  EXPECT_FALSE(input->error());
}

TEST_F(FileInput, PlaysSoundIntoTheQueueAndPausesAtItsEnd) {
  auto input = InputRuntime::start(SourceKind::File{clip(), false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  input->play();
  ASSERT_TRUE(wait_until([&] { return input->has_audio.load(); }));
  ASSERT_TRUE(wait_until([&] { return input->with_audio([](SoundTimeline& q) { return q.size() >= 9600; }); }));
  const auto peaks = testing::recent_peaks(*input, 4800);
  EXPECT_GT(peaks.first, 0.3f);
  EXPECT_GT(peaks.second, 0.3f);

  // At the end: paused, `rewind` and `ended` set; the mixer takes `ended` once.
  ASSERT_TRUE(wait_until([&] { return input->ended.load(); })) << input->error().value_or("");
  EXPECT_TRUE(input->rewind);
  EXPECT_TRUE(input->ended.exchange(false));
  EXPECT_FALSE(position_moves(*input));

  // play() after the end starts again from 0, once.
  input->play();
  // Checked without waiting: play() has cleared the flag by the time it returns.
  EXPECT_FALSE(input->rewind);
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    // The upper bound tells a new start from the old position at the 2 s end. It also leaves room
    // for the check below: 1.5 s plus its 300 ms is still inside the clip.
    return p && p->first > 0ns && p->first < 1500ms;
  }));
  EXPECT_TRUE(position_moves(*input));
  EXPECT_FALSE(input->error());
}

TEST_F(FileInput, PlaysAtItsOwnRateAfterAPausedStart) {
  auto input = InputRuntime::start(SourceKind::File{clip(), false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  // Long enough for a decoder that is not held back to run far ahead while paused.
  std::this_thread::sleep_for(500ms);
  input->play();
  // The 30 fps picture changes all the time, not once in a while.
  int changes = 0;
  picture::SharedFrame last = input->frame();
  const auto until = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < until) {
    if (picture::SharedFrame now = input->frame(); now != last) {
      ++changes;
      last = now;
    }
    // Far shorter than the 33 ms a picture lasts, so hardly one is missed between polls.
    std::this_thread::sleep_for(2ms);
  }
  // About 30 pictures are due in this second; 10 allows for a slow machine.
  EXPECT_GE(changes, 10);
}

TEST_F(FileInput, APlayAskedWhileTheClipBuildsStartsItOnceBuilt) {
  auto input = InputRuntime::start(SourceKind::File{clip(), false}, 160, 90);
  input->play();  // start returned before the clip was opened
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    // A clip left paused stays at its first picture, so getting past 300 ms shows that the early
    // play() was kept.
    return p && p->first > 300ms;
  })) << input->error().value_or("");
  EXPECT_FALSE(input->error());
}

TEST_F(FileInput, ALoopingFileStartsOverAndNeverEnds) {
  auto input = InputRuntime::start(SourceKind::File{clip(), true}, 160, 90);
  EXPECT_TRUE(input->looping);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  input->play();
  // The late position has to be seen first; otherwise the next wait would pass on the first run
  // through the clip.
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    return p && p->first > 1500ms;
  }));
  // Back near the start after the end.
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    return p && p->first < 1s;
  }));
  EXPECT_FALSE(input->ended);
  EXPECT_FALSE(input->rewind);
  EXPECT_TRUE(position_moves(*input));
}

TEST_F(FileInput, SeeksToAFractionOfTheDurationAndRestarts) {
  auto input = InputRuntime::start(SourceKind::File{clip(), false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->position().has_value(); })) << input->error().value_or("");
  const auto duration = input->position()->second;

  // Set by hand, as if the clip had ended, to see the seek clear it.
  input->rewind = true;
  input->seek_fraction(0.5f);
  EXPECT_FALSE(input->rewind) << "a seek chooses the position itself";
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    return p && std::chrono::abs(p->first - duration / 2) < 300ms;
  })) << "position " << input->position().value_or(InputRuntime::Position{}).first.count();

  // Beyond the end is clamped to the end (the key frame before it).
  input->seek_fraction(1.0f);
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    // The last seek left the position within 300 ms of the middle, so this cannot pass on the old
    // value: with 2 s it needs more than 1.3 s.
    return p && p->first > duration / 2 + 300ms;
  }));
  const auto end = input->position()->first;
  // Goes back to the start first, so the seek to 1.5 has to move the position to pass.
  input->seek_fraction(0.0f);
  ASSERT_TRUE(wait_until([&] { return input->position() && input->position()->first < 100ms; }));
  input->seek_fraction(1.5f);
  // Compared exactly, since a clamped 1.5 asks for the same place as 1.0 did and the clip is
  // paused.
  ASSERT_TRUE(wait_until([&] { return input->position() && input->position()->first == end; }))
      << input->position().value_or(InputRuntime::Position{}).first.count() << " ns, not " << end.count();

  input->rewind = true;
  input->restart();
  EXPECT_FALSE(input->rewind);
  ASSERT_TRUE(wait_until([&] {
    auto p = input->position();
    return p && p->first < 100ms;
  }));
}

TEST_F(FileInput, AMissingFileSaysWhichFileIsMissing) {
  // Made before the input starts, so that it is there when the failure is logged.
  LogWatch log;
  const auto missing = scratch_dir() / "missing.mp4";
  auto input = InputRuntime::start(SourceKind::File{missing, false}, 160, 90);
  // start still returns an input for a file that is not there; the failure shows up later in
  // error().
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_EQ(*input->error(), missing.string() + ": not found");
  EXPECT_TRUE(log.saw("input failed: " + missing.string() + ": not found"));
  EXPECT_FALSE(input->frame());
}

TEST_F(FileInput, NeedsAnAbsolutePath) {
  auto input = InputRuntime::start(SourceKind::File{"clips/relative.mp4", false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_NE(input->error()->find("clips/relative.mp4"), std::string::npos) << *input->error();
  EXPECT_NE(input->error()->find("absolute"), std::string::npos) << *input->error();
}

}  // namespace
}  // namespace zelvan::media
