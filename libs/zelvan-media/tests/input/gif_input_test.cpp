// GIFs as video-file inputs: played by the studio, picture after picture, over and over.
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

class GifInput : public ::testing::Test {
 protected:
  void SetUp() override { init_gstreamer(); }
};

TEST_F(GifInput, AnAnimatedGifAnimates) {
  const auto gif = scratch_dir() / "counting.gif";
  // Ten pictures of a moving test image, a tenth of a second each, looping.
  const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -loop 0 '" +
                              gif.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "ffmpeg is needed (scripts/setup installs it)";
  auto input = InputRuntime::start(SourceKind::File{gif, false}, 160, 90);
  std::set<std::vector<std::uint8_t>> seen;
  ASSERT_TRUE(wait_until([&] {
    if (const picture::SharedFrame frame = input->frame()) seen.insert(frame->data);
    return seen.size() >= 5 || input->error().has_value();
  }, 10s)) << seen.size() << " pictures; " << input->error().value_or("");
  EXPECT_EQ(input->error().value_or(""), "");
  EXPECT_FALSE(input->playing());  // no media pipeline behind it
  input->stop();
}

}  // namespace
}  // namespace zelvan::media
