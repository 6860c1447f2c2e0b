#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

// The opaque columns and rows of a frame: [first, last] of each, or {-1, -1} when none.
struct Box {
  int left = -1, right = -1, top = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}
Box opaque_box(const Frame& frame) {
  Box box;
  for (std::uint32_t y = 0; y < frame.height; ++y)
    for (std::uint32_t x = 0; x < frame.width; ++x) {
      if (pixel(frame, x, y)[3] == 0) continue;
      const int xi = static_cast<int>(x), yi = static_cast<int>(y);
      if (box.left < 0 || xi < box.left) box.left = xi;
      if (xi > box.right) box.right = xi;
      if (box.top < 0) box.top = yi;
      box.bottom = yi;
    }
  return box;
}

std::shared_ptr<InputRuntime> runtime_of_size(std::uint32_t width, std::uint32_t height) {
  return InputRuntime::start(SourceKind::Color{{0, 0, 0, 0}}, width, height);
}

TEST(LoadPicture, FitsThePictureCentredWithTransparentBars) {
  init_gstreamer();
  const struct {
    std::uint32_t picture_w, picture_h, input_w, input_h;
    Box opaque;
  } cases[] = {
      {1920, 1080, 1280, 720, {0, 1279, 0, 719}},
      // 607.5 pixels wide, truncated to 607, made even: 606, centred.
      {1080, 1920, 1920, 1080, {657, 1262, 0, 1079}},
      {1, 1, 1920, 1080, {420, 1499, 0, 1079}},
      // 0.54 pixels wide is raised to 2.
      {1, 2000, 1920, 1080, {959, 960, 0, 1079}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture_w << "x" << c.picture_h << " in " << c.input_w << "x" << c.input_h);
    const auto path = scratch_dir() / ("picture-" + std::to_string(c.picture_w) + "x" + std::to_string(c.picture_h) + ".png");
    encode_png(path, c.picture_w, c.picture_h);
    auto input = runtime_of_size(c.input_w, c.input_h);
    auto frame = input->load_picture(path);
    ASSERT_TRUE(frame) << frame.error().to_string();
    EXPECT_EQ(frame->width, c.input_w);
    EXPECT_EQ(frame->height, c.input_h);
    EXPECT_EQ(opaque_box(*frame), c.opaque);
    const auto centre = pixel(*frame, c.input_w / 2, c.input_h / 2);
    EXPECT_EQ(centre, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  }
}

TEST(LoadPicture, ErrorsStartWithThePath) {
  init_gstreamer();
  auto input = runtime_of_size(64, 36);
  const auto missing = scratch_dir() / "no-such-picture.png";
  auto absent = input->load_picture(missing);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().message(), missing.string());
  EXPECT_FALSE(absent.error().causes().empty());

  const auto text = scratch_dir() / "not-a-picture.png";
  std::ofstream(text) << "just some words, not a picture";
  auto unreadable = input->load_picture(text);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().message(), text.string());

  // Refused without waiting for a writer that never comes.
  const auto fifo = scratch_dir() / "picture-fifo.png";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto pipe = input->load_picture(fifo);
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().to_string(), fifo.string() + ": not a regular file");
}

TEST(ImageInput, ShowsThePictureOrItsError) {
  init_gstreamer();
  LogWatch log;
  const auto path = scratch_dir() / "image-input.png";
  encode_png(path, 200, 100);
  auto input = InputRuntime::start(SourceKind::Image{path}, 320, 180);
  // Built on the builder thread after start returns.
  ASSERT_TRUE(wait_until([&] { return input->frame() != nullptr; })) << input->error().value_or("");
  EXPECT_EQ(input->frame()->width, 320u);
  EXPECT_EQ(input->frame()->height, 180u);
  EXPECT_EQ(opaque_box(*input->frame()), (Box{0, 319, 10, 169}));
  EXPECT_FALSE(input->error());

  const auto missing = scratch_dir() / "image-input-missing.png";
  auto failed = InputRuntime::start(SourceKind::Image{missing}, 320, 180);
  ASSERT_TRUE(wait_until([&] { return failed->error().has_value(); }));
  EXPECT_FALSE(failed->frame());
  EXPECT_TRUE(failed->error()->starts_with(missing.string() + ": ")) << *failed->error();
  EXPECT_TRUE(log.saw("input failed: " + *failed->error()));
}

}  // namespace
}  // namespace zelvan::media
