// Image layers: decoding PNG and JPEG files, fitting them into their box, remembering failures,
// and refusing files that are not plain, reasonably sized pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <future>

#include "render/support.hpp"
#include "text/support.hpp"
#include "zelvan/media/render.hpp"
#include "zelvan/picture/testing/picture_files.hpp"

namespace zelvan::media {
namespace {

using render_testing::alpha_at;
using render_testing::opaque_columns;

// Shared by each sprite and render below, so results differ only through the layer, its field
// values, the output size or the files.
const Timeline at_rest{std::nullopt, std::nullopt, 0};

// Tests write files into `dir_`, describe a layer with `image_layer` and get its fitted picture
// from `sprite`. What the renderer remembers about files outlives a single test, so a path reused
// by two tests could carry one's result into the other.
class ImageLayer : public ::testing::Test {
 protected:
  // A fresh folder per test: IMAGES remembers a failing path for a few seconds.
  void SetUp() override {
    // The process id keeps parallel runs apart and the test name keeps tests of one process apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("zelvan-render-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that ended before `TearDown` may have left a folder of this
    // name with old files in it.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Packed colours hold alpha in the top byte, then blue, green and red, so 0xFF2040C0 is opaque
  // with red 0xC0. In the frame's data the order is red, green, blue, alpha.
  std::filesystem::path png(const std::string& name, std::uint32_t w, std::uint32_t h) {
    const auto path = dir_ / name;
    text_testing::write_png(path, *picture::Frame::solid(w, h, 0xFF2040C0));
    return path;
  }

  // The box is x, y, width and height. `field` names a value that can replace `path` when the
  // layer is drawn; left empty, the layer has only its own path. Opacity starts at 1.
  static Layer image_layer(std::filesystem::path path, Box2 box, std::string field = "") {
    Layer layer;
    layer.bounds = box;
    layer.kind = kind::Image{std::move(path), 1, std::move(field)};
    return layer;
  }

  // At 1920 × 1080 one unit of the box is one pixel, so sizes and positions can be compared with
  // the box directly. The result is empty when the layer has no picture to show.
  static std::optional<picture::Sprite> sprite(const Layer& layer, const FieldValues& values = {}) {
    return layer_sprite(layer, values, at_rest, 1920, 1080);
  }

  std::filesystem::path dir_;
};

// The smaller of the two ratios decides the scale: 300/400 = 0.75 against 300/200 = 1.5, so 400 ×
// 200 becomes 300 × 150. The spare height is halved: 100 + (300 - 150) / 2 = 175.
TEST_F(ImageLayer, FitsKeepingAspectCentred) {
  const auto wide = sprite(image_layer(png("wide.png", 400, 200), {100, 100, 300, 300}));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->frame->width, 300u);
  EXPECT_EQ(wide->frame->height, 150u);
  EXPECT_EQ(wide->x, 100);
  EXPECT_EQ(wide->y, 175);  // 75 below the box top
  // A side does not shrink below two pixels, even when the box is only one pixel wide and high.
  const auto tiny = sprite(image_layer(png("tiny.png", 3, 3), {10, 10, 1, 1}));
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->frame->width, 2u);
  EXPECT_EQ(tiny->frame->height, 2u);
}

TEST_F(ImageLayer, DecodesStraightAlphaPng) {
  const auto path = dir_ / "half.png";
  text_testing::write_png(path, *picture::Frame::solid(4, 4, 0x80FF8040));  // half-transparent
  // The box has the picture's own size, so no scaling alters the bytes. Had the colour been
  // premultiplied, the red 0x40 would come out near 0x20.
  const auto s = sprite(image_layer(path, {0, 0, 4, 4}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->frame->data[0], 0x40);  // colour not premultiplied
  EXPECT_EQ(s->frame->data[1], 0x80);
  EXPECT_EQ(s->frame->data[3], 0x80);
}

TEST_F(ImageLayer, DecodesJpeg) {
  const picture::Frame grey = *picture::Frame::solid(16, 8, 0xFF808080);
  // A null buffer with size 0 lets tjCompress2 allocate the output itself, which is why it has to
  // be released with tjFree.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjhandle handle = tjInitCompress();
  ASSERT_EQ(tjCompress2(handle, grey.data.data(), 16, 0, 8, TJPF_RGBA, &jpeg, &size, TJSAMP_444, 95, 0), 0);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // layer reads it. The upper-case extension checks that case does not matter.
  std::ofstream(dir_ / "grey.JPG", std::ios::binary).write(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(handle);
  const auto s = sprite(image_layer(dir_ / "grey.JPG", {0, 0, 16, 8}));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->frame->width, 16u);
  // JPEG is lossy, so the grey may be off by a little. It has no alpha channel either, so the
  // decoder has to fill in 255.
  EXPECT_NEAR(s->frame->data[0], 0x80, 2);
  EXPECT_EQ(s->frame->data[3], 255);
}

// What the picture chooser offers besides PNG and JPEG, each named by its extension; a GIF shows
// its first frame. Files whose headers claim more than 8192 × 8192 pixels stay empty.
TEST_F(ImageLayer, DecodesEveryFormatThePictureChooserOffers) {
  const picture::Frame red = *picture::Frame::solid(6, 4, 0xFF0000FF);
  const picture::Frame blue = *picture::Frame::solid(6, 4, 0xFFFF0000);
  const struct {
    const char* name;
    std::string bytes;
  } shown[] = {
      {"first.gif", picture::testing::gif_file({red, blue})},
      {"lossless.WEBP", picture::testing::webp_file(red)},
      {"plain.bmp", picture::testing::bmp_file(red, picture::testing::BmpKind::Bgr24)},
      {"alpha.bmp", picture::testing::bmp_file(red, picture::testing::BmpKind::Bgra32)},
      {"palette.bmp", picture::testing::bmp_file(red, picture::testing::BmpKind::Palette8)},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.name);
    picture::testing::write_file(dir_ / c.name, c.bytes);
    const auto s = sprite(image_layer(dir_ / c.name, {0, 0, 6, 4}));
    ASSERT_TRUE(s);
    // The box matches the picture, so whole frames can be compared without scaling in between. For
    // the GIF, whose second frame is blue, equality with red shows that the first one was taken.
    EXPECT_EQ(*s->frame, red);
  }
  const struct {
    const char* name;
    picture::PictureFormat format;
  } refused[] = {{"huge.gif", picture::PictureFormat::Gif}, {"huge.webp", picture::PictureFormat::Webp}, {"huge.bmp", picture::PictureFormat::Bmp}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Each side is twice the limit. Decoded at four bytes a pixel, such a picture would take 1
    // GiB, so the claimed size has to be checked before memory is set aside for it.
    picture::testing::write_file(dir_ / c.name, picture::testing::claiming_size(c.format, 16384, 16384));
    EXPECT_FALSE(sprite(image_layer(dir_ / c.name, {0, 0, 10, 10})));
  }
}

TEST_F(ImageLayer, MissingFileStaysMissing) {
  const auto path = dir_ / "later.png";
  EXPECT_FALSE(sprite(image_layer(path, {0, 0, 100, 100})));
  // The file is now a good picture, but the failure recorded for its path still holds. This runs
  // on real time, so the two calls below must come before that failure expires.
  png("later.png", 4, 4);
  EXPECT_FALSE(sprite(image_layer(path, {0, 0, 100, 100})));
  EXPECT_FALSE(sprite(image_layer(path, {0, 0, 50, 50})));  // a new key, the same remembered failure
}

TEST_F(ImageLayer, SpellingsOfOneFileShareASpriteAndARewrittenFileIsFittedAgain) {
  const auto path = dir_ / "logo.png";
  text_testing::write_png(path, *picture::Frame::solid(4, 4, 0xFF0000FF));
  // As a polled document names it: through a field, in a new spelling each time.
  const Layer layer = image_layer(dir_ / "none.png", {0, 0, 4, 4}, "logo");
  const auto first = sprite(layer, {{"logo", path.string()}});
  ASSERT_TRUE(first);
  const auto respelled = sprite(layer, {{"logo", (dir_ / "." / "logo.png").string()}});
  ASSERT_TRUE(respelled);
  // This compares pointers, not pixels: both spellings must yield the very same fitted frame. The
  // layer's own path names no file, so the picture can only have come from the field.
  EXPECT_EQ(respelled->frame, first->frame);

  const auto written = std::filesystem::last_write_time(path);
  text_testing::write_png(path, *picture::Frame::solid(4, 4, 0xFFFF0000));
  // Both versions are 4 × 4 and may be equally long, and the rewrite may fall within one tick of
  // the file system's clock. Moving the time one second on makes the change certain to be noticed.
  std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
  const auto rewritten = sprite(layer, {{"logo", path.string()}});
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->frame->data[0], 0x00);
  EXPECT_EQ(rewritten->frame->data[2], 0xFF);
}

TEST_F(ImageLayer, RefusesWhatIsNotAPlainPicture) {
  const auto fifo = dir_ / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto folder = dir_ / "folder.png";
  std::filesystem::create_directory(folder);
  std::ofstream(dir_ / "junk.png") << "not a picture";
  // Valid PNG data under a GIF name: the content has to match the format its extension promises.
  png("unknown.gif", 4, 4);

  // A huge picture: a real PNG whose header claims 20000 × 20000 pixels.
  const auto huge = png("huge.png", 1, 1);
  std::ifstream in(huge, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const unsigned char size[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
  // A PNG starts with an 8-byte signature, then the header chunk's length and type, so width and
  // height sit at offsets 16 and 20 as big-endian numbers; 0x4E20 is 20000.
  std::copy(size, size + 8, bytes.begin() + 16);
  // The checksum covers the 4-byte chunk type and its 13 data bytes, 17 from offset 12, and is
  // stored right after them at offset 29, highest byte first. With the old checksum left in place,
  // the file could be refused as damaged and the size limit would go untested.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  std::ofstream(huge, std::ios::binary | std::ios::trunc) << bytes;

  // A FIFO with no writer must not block the renderer.
  auto done = std::async(std::launch::async, [&] {
    return std::vector<bool>{sprite(image_layer(fifo, {0, 0, 10, 10})).has_value(),
                             sprite(image_layer(folder, {0, 0, 10, 10})).has_value(),
                             sprite(image_layer(dir_ / "junk.png", {0, 0, 10, 10})).has_value(),
                             sprite(image_layer(dir_ / "unknown.gif", {0, 0, 10, 10})).has_value(),
                             sprite(image_layer(huge, {0, 0, 10, 10})).has_value()};
  });
  // Asserting here keeps `get`, which waits without a limit, from being reached while the task is
  // still running.
  ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "renderer blocked";
  EXPECT_EQ(done.get(), std::vector<bool>(5, false));
}

TEST_F(ImageLayer, OwnPathUsedByteForByte) {
  // A file name that is not UTF-8: its display text would name another file.
  const auto odd = png(std::string("caf\xe9.png"), 6, 6);
  EXPECT_TRUE(sprite(image_layer(odd, {0, 0, 6, 6})));
  EXPECT_TRUE(sprite(image_layer(odd, {0, 0, 6, 6}, "logo")));              // field without value
  EXPECT_TRUE(sprite(image_layer(odd, {0, 0, 6, 6}, "logo"), {{"logo", "  "}}));  // blank value
  const auto other = png("other.png", 8, 4);
  // Blanks and line ends around a field's value are trimmed before it is used as a path. A height
  // of 4 in a square box can only belong to the 8 × 4 picture, as the layer's own one is square.
  const auto replaced = sprite(image_layer(odd, {0, 0, 8, 8}, "logo"), {{"logo", " " + other.string() + "\n"}});
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->frame->height, 4u);
}

TEST_F(ImageLayer, OpacityScalesTheLayer) {
  Template t;
  t.layers.push_back(image_layer(png("white.png", 4, 4), {0, 0, 1920, 1080}));
  std::get<kind::Image>(t.layers[0].kind).opacity = 0.5f;
  // The output is a tenth of the canvas in each direction, so (96, 54) is its middle. A square
  // picture leaves the sides of the wide box empty, so a point near the edge would not do.
  const picture::Frame frame = *render_timeline(t, {}, 192, 108, at_rest);
  // Half of 255 is 127.5, rounded up.
  EXPECT_EQ(alpha_at(frame, 96, 54), 128);
  // An opacity above 1 has the effect of 1: the alpha stays at 255 and does not overflow.
  std::get<kind::Image>(t.layers[0].kind).opacity = 7;
  EXPECT_EQ(alpha_at(*render_timeline(t, {}, 192, 108, at_rest), 96, 54), 255);
}

}  // namespace
}  // namespace zelvan::media
