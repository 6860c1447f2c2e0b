// Media files and addresses that cannot be shown: each ends in an error that names the file or
// address and says what is wrong, instead of "loading" for ever or spinning a processor.
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

class InputErrors : public ::testing::Test {
 protected:
  void SetUp() override { init_gstreamer(); }
};

std::string error_of(const std::shared_ptr<InputRuntime>& input) { return input->error().value_or(""); }

TEST_F(InputErrors, FilesThatCannotBePlayedSayWhichAndWhy) {
  const auto dir = scratch_dir() / "input-errors";
  std::filesystem::create_directories(dir);
  const auto text = dir / "notes.mp4";
  std::ofstream(text) << "these are notes, not a video\n";
  // A Matroska file whose header claims 16000 × 16000 pictures around a small one.
  const auto huge = dir / "huge.mkv";
  encode("videotestsrc num-buffers=1 ! video/x-raw,width=64,height=64,framerate=1/1 ! jpegenc ! "
         "capssetter caps=\"image/jpeg,width=16000,height=16000\" ! matroskamux ! filesink name=out",
         huge);
  struct Case {
    std::filesystem::path file;
    std::string error;
  };
  const Case cases[] = {
      {dir / "missing.mp4", (dir / "missing.mp4").string() + ": not found"},
      {text, text.string() + ": not a video or sound file"},
      {huge, huge.string() + ": the video is 16000 × 16000 pixels; at most 8192 × 8192 are played"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    auto input = InputRuntime::start(SourceKind::File{c.file, false}, 160, 90);
    ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
    EXPECT_EQ(error_of(input), c.error);
    EXPECT_FALSE(input->frame());
    input->stop();
  }
}

// Opening a pipe waits for a writer: the input would be "loading" for ever.
TEST_F(InputErrors, APipeNamedLikeAVideoIsRefused) {
  const auto fifo = scratch_dir() / "input-errors-fifo.mp4";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto input = InputRuntime::start(SourceKind::File{fifo, false}, 160, 90);
  const bool refused = wait_until([&] { return input->error().has_value(); }, 10s);
  // A reader stuck in open() is let go before the test ends.
  const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (unblock >= 0) ::close(unblock);
  ASSERT_TRUE(refused);
  EXPECT_EQ(error_of(input), fifo.string() + ": not a file that can be played (a pipe, a device or a folder)");
  input->stop();
  std::filesystem::remove(fifo);
}

// Sound only, and only 20 ms of it: ready at once with a transparent picture, no error.
TEST_F(InputErrors, ASoundFileIsReadyWithATransparentPicture) {
  const auto wav = scratch_dir() / "input-errors-20ms.wav";
  encode("audiotestsrc num-buffers=1 samplesperbuffer=960 ! audio/x-raw,rate=48000,channels=2 ! wavenc ! "
         "filesink name=out",
         wav);
  auto input = InputRuntime::start(SourceKind::File{wav, false}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr || input->error().has_value(); }));
  EXPECT_EQ(error_of(input), "");
  const picture::SharedFrame frame = input->frame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 160u);
  EXPECT_EQ(pixel(*frame, 80, 45), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  input->stop();
}

// Emptied while it loops: every loop would end at once, for ever.
TEST_F(InputErrors, ALoopingFileCutToNothingStopsWithAnError) {
  const auto file = scratch_dir() / "input-errors-loop.mp4";
  encode_clip(file, 160, 90, 1.0);
  auto input = InputRuntime::start(SourceKind::File{file, true}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << error_of(input);
  input->play();
  std::filesystem::resize_file(file, 0);
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }, 15s));
  EXPECT_EQ(error_of(input), file.string() + ": nothing left to play (the file is empty or was cut short)");
  input->stop();
}

TEST_F(InputErrors, AnAddressThatRefusesTheConnectionSaysSo) {
  const auto served = scratch_dir() / "input-errors-served.txt";
  std::ofstream(served) << "never reached\n";
  HttpFileServer server(served);
  const std::string url = server.url();
  server.stop();
  auto input = InputRuntime::start(SourceKind::Stream{url}, 160, 90);
  ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
  EXPECT_EQ(error_of(input), url + ": connection refused");
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
