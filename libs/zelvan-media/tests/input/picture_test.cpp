#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "input/support.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/picture/testing/picture_files.hpp"
#include "zelvan/testing/process_use.hpp"

namespace zelvan::media {
namespace {

using namespace testing;
using namespace picture::testing;

// The opaque columns and rows of a frame: [first, last] of each, or {-1, -1} when none.
struct Box {
  int left = -1, right = -1, top = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}
Box opaque_box(const picture::Frame& frame) {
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

// A small file whose header claims a huge picture: refused from its header, as the input's
// error, before anything of that size is allocated or handed to a converter.
TEST(ImageInput, RefusesAPictureWhoseHeaderClaimsTooManyPixels) {
  init_gstreamer();
  const struct {
    picture::PictureFormat format;
    std::uint32_t side;
    const char* name;
  } cases[] = {
      {picture::PictureFormat::Png, 20000, "claims-20000.png"}, {picture::PictureFormat::Png, 24000, "claims-24000.png"},
      {picture::PictureFormat::Png, 30000, "claims-30000.png"}, {picture::PictureFormat::Jpeg, 30000, "claims-30000.jpg"},
      {picture::PictureFormat::Gif, 30000, "claims-30000.gif"}, {picture::PictureFormat::Webp, 16384, "claims-16384.webp"},
      {picture::PictureFormat::Bmp, 30000, "claims-30000.bmp"},
  };
  std::vector<std::filesystem::path> items;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = scratch_dir() / c.name;
    write_file(path, claiming_size(c.format, c.side, c.side));
    items.push_back(path);
    auto input = InputRuntime::start(SourceKind::Image{path}, 320, 180);
    ASSERT_TRUE(wait_until([&] { return input->error().has_value(); }));
    const std::string side = std::to_string(c.side);
    EXPECT_EQ(*input->error(), path.string() + ": the picture is " + side + " × " + side +
                                   " pixels; pictures of more than 8192 × 8192 pixels are not decoded");
    EXPECT_FALSE(input->frame());
  }

  // As playlist items: each shows its error in turn.
  auto playlist = InputRuntime::start(SourceKind::Playlist{{items[2], items[4]}, 1, false}, 320, 180);
  ASSERT_TRUE(wait_until([&] { return playlist->error() && playlist->error()->starts_with(items[4].string()); }))
      << playlist->error().value_or("no error");
  EXPECT_FALSE(playlist->frame());
}

// Twenty large pictures added at once were all decoded side by side at full size; they now
// decode within a budget of two largest pictures at a time, and each input keeps only its copy
// at the input's size.
TEST(ImageInput, LargePicturesAddedAtOnceDecodeWithinABoundedBudget) {
  init_gstreamer();
  constexpr std::uint64_t largest = 8192ull * 8192 * 4;
  const auto path = scratch_dir() / "largest.png";
  if (!std::filesystem::exists(path)) encode_png(path, 8192, 8192);
  zelvan::testing::reset_peak_resident();
  const std::size_t start = zelvan::testing::peak_resident_bytes();
  std::vector<std::shared_ptr<InputRuntime>> inputs;
  for (int i = 0; i < 4; ++i) inputs.push_back(InputRuntime::start(SourceKind::Image{path}, 320, 180));
  for (const auto& input : inputs) {
    ASSERT_TRUE(wait_until([&] { return input->frame() || input->error(); }, 60s));
    ASSERT_TRUE(input->frame()) << *input->error();
    EXPECT_EQ(input->frame()->width, 320u);
    EXPECT_EQ(pixel(*input->frame(), 160, 90), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  }
  // Four at once took four whole pictures; two at a time take two, with some room for the
  // decoders' own rows.
  EXPECT_LT(zelvan::testing::peak_resident_bytes() - start, 3 * largest);
}

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A GIF shows its first frame, as a picture input and as a playlist item, and leaves no thread
// behind that keeps a core busy.
TEST(ImageInput, ShowsTheFirstFrameOfAGif) {
  init_gstreamer();
  const auto path = scratch_dir() / "animated.gif";
  write_file(path, gif_file({*picture::Frame::solid(16, 9, 0xFF0000FF), *picture::Frame::solid(16, 9, 0xFFFF0000)}));
  {
    auto input = InputRuntime::start(SourceKind::Image{path}, 320, 180);
    ASSERT_TRUE(wait_until([&] { return input->frame() || input->error(); }, 10s)) << "neither a frame nor an error";
    ASSERT_TRUE(input->frame()) << *input->error();
    EXPECT_EQ(pixel(*input->frame(), 160, 90), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));

    auto playlist = InputRuntime::start(SourceKind::Playlist{{path}, 1, true}, 320, 180);
    ASSERT_TRUE(wait_until([&] { return playlist->frame() || playlist->error(); }, 10s));
    ASSERT_TRUE(playlist->frame()) << *playlist->error();
    EXPECT_EQ(pixel(*playlist->frame(), 160, 90), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    playlist->stop();
  }
  // Idle now: a spinning thread would use most of a core over this second.
  const double before = cpu_seconds();
  std::this_thread::sleep_for(1s);
  EXPECT_LT(cpu_seconds() - before, 0.3);
}

}  // namespace
}  // namespace zelvan::media
