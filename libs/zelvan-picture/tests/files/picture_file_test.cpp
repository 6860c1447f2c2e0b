// The picture reader: every format the choosers offer, their pixels and sizes, and the headers
// that claim more pixels than are decoded.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zelvan/picture/picture_file.hpp"
#include "zelvan/picture/testing/picture_files.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::picture {
namespace {

using namespace testing;
using namespace std::string_literals;

// 3 × 2: red, green, blue over yellow, white, half-transparent grey.
Frame sample(bool with_alpha) {
  Frame picture = *Frame::blank(3, 2);
  // Packed with red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque red; the
  // loop below unpacks it into R, G, B, A order.
  const std::uint32_t colours[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFFFFFF,
                                    with_alpha ? 0x80808080u : 0xFF808080u};
  for (std::size_t i = 0; i < 6; ++i)
    for (int c = 0; c < 4; ++c) picture.data[i * 4 + c] = static_cast<std::uint8_t>(colours[i] >> (8 * c));
  return picture;
}

// Each byte within `tolerance` of the expected one.
::testing::AssertionResult near(const Frame& got, const Frame& want, int tolerance) {
  // The sizes are compared first, so that the loop can index both pictures by the same byte offset
  // and a wrong shape is reported as such.
  if (got.width != want.width || got.height != want.height)
    return ::testing::AssertionFailure() << got.width << "x" << got.height << " instead of " << want.width << "x"
                                         << want.height;
  for (std::size_t i = 0; i < got.data.size(); ++i)
    if (std::abs(int{got.data[i]} - int{want.data[i]}) > tolerance)
      return ::testing::AssertionFailure() << "byte " << i << " is " << int{got.data[i]} << " instead of "
                                           << int{want.data[i]};
  return ::testing::AssertionSuccess();
}

TEST(PictureFile, DecodesEveryFormatTheChoosersOffer) {
  const Frame opaque = sample(false);
  const Frame translucent = sample(true);
  Frame gif_expected = sample(false);
  // Pixel 5 is the grey one. All four of its bytes are cleared, not just alpha, because the
  // comparison is exact and a transparent pixel is expected to decode to zeros.
  gif_expected.data[5 * 4 + 0] = gif_expected.data[5 * 4 + 1] = gif_expected.data[5 * 4 + 2] =
      gif_expected.data[5 * 4 + 3] = 0;  // GIF has no half transparency: alpha 0 only
  // Its alpha of 0 is what makes gif_file reserve a transparent palette entry.
  Frame gif_source = gif_expected;
  const struct {
    const char* name;
    std::string bytes;
    PictureFormat format;
    const Frame& expected;
    // Largest difference allowed in a byte: 0 for the lossless forms, 24 for JPEG, whose
    // compression alters the colours.
    int tolerance;
  } cases[] = {
      {"PNG", png_file(translucent), PictureFormat::Png, translucent, 0},
      {"JPEG", jpeg_file(opaque), PictureFormat::Jpeg, opaque, 24},
      {"GIF", gif_file({gif_source}), PictureFormat::Gif, gif_expected, 0},
      {"WebP", webp_file(translucent), PictureFormat::Webp, translucent, 0},
      {"BMP 24", bmp_file(opaque, BmpKind::Bgr24), PictureFormat::Bmp, opaque, 0},
      {"BMP 32", bmp_file(translucent, BmpKind::Bgra32), PictureFormat::Bmp, translucent, 0},
      {"BMP 8", bmp_file(opaque, BmpKind::Palette8), PictureFormat::Bmp, opaque, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is read on its own first, so a wrong format or size shows up separately from
    // wrong pixels.
    const auto header = read_picture_header(c.bytes);
    ASSERT_TRUE(header) << header.error().to_string();
    EXPECT_EQ(*header, (PictureHeader{c.format, 3, 2}));
    const auto decoded = decode_picture(c.bytes);
    ASSERT_TRUE(decoded) << decoded.error().to_string();
    EXPECT_TRUE(near(*decoded, c.expected, c.tolerance));
  }
}

// Forms no encoder here writes, made by hand: the 12-byte BMP header, 1- and 4-bit palettes,
// top-down rows, 16-bit pixels (default 5-5-5 and 5-6-5 bit fields), an interlaced GIF with a
// transparent colour.
TEST(PictureFile, DecodesHandMadeVariants) {
  constexpr PackedColor r = 0xFF0000FF, g = 0xFF00FF00, b = 0xFFFF0000, w = 0xFFFFFFFF, k = 0xFF000000, o = 0;
  const struct {
    const char* name;
    // The literals below end in `s` because they contain zero bytes; converted from a plain
    // character pointer, they would end at the first one.
    std::string bytes;
    std::uint32_t width;
    // Listed row by row from the top, whatever order the file stores its rows in.
    std::vector<PackedColor> pixels;
  } cases[] = {
      {"12-byte header",
       "\x42\x4D\x2A\x00\x00\x00\x00\x00\x00\x00\x1A\x00\x00\x00\x0C\x00\x00\x00\x02\x00\x02\x00\x01\x00\x18\x00"
       "\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00"s,
       2, {b, w, r, g}},
      {"1 bit, top down",
       "\x42\x4D\x46\x00\x00\x00\x00\x00\x00\x00\x3E\x00\x00\x00\x28\x00\x00\x00\x03\x00\x00\x00\xFE\xFF\xFF\xFF"
       "\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x0B\x00\x00\x13\x0B\x00\x00\x02\x00\x00\x00\x00\x00"
       "\x00\x00\x00\x00\x00\x00\xFF\xFF\xFF\x00\xA0\x00\x00\x00\x40\x00\x00\x00"s,
       3, {w, k, w, k, w, k}},
      {"4 bits",
       "\x42\x4D\x4A\x00\x00\x00\x00\x00\x00\x00\x42\x00\x00\x00\x28\x00\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00"
       "\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x0B\x00\x00\x13\x0B\x00\x00\x03\x00\x00\x00\x00\x00"
       "\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00\x01\x20\x00\x00\x21\x00\x00\x00"s,
       3, {b, g, r, r, g, b}},
      {"16 bits, 5-5-5",
       "\x42\x4D\x3E\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00"
       "\x01\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x13\x0B\x00\x00\x13\x0B\x00\x00\x00\x00\x00\x00\x00\x00"
       "\x00\x00\x00\x7C\xE0\x03\x1F\x00\xFF\x7F"s,
       2, {b, w, r, g}},
      {"16 bits, 5-6-5 bit fields",
       "\x42\x4D\x4A\x00\x00\x00\x00\x00\x00\x00\x42\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00"
       "\x01\x00\x10\x00\x03\x00\x00\x00\x00\x00\x00\x00\x13\x0B\x00\x00\x13\x0B\x00\x00\x00\x00\x00\x00\x00\x00"
       "\x00\x00\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00\x00\xF8\xE0\x07\x1F\x00\xFF\xFF"s,
       2, {b, w, r, g}},
      {"interlaced GIF",
       "\x47\x49\x46\x38\x39\x61\x03\x00\x05\x00\x81\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF\x21"
       "\xF9\x04\x01\x0A\x00\x03\x00\x2C\x00\x00\x00\x00\x03\x00\x05\x00\x40\x02\x0C\x04\x43\x71\x04\x43\x71\x04"
       "\x43\x71\x04\x43\x15\x00\x3B"s,
       3, {r, g, b, g, b, o, b, o, r, r, g, b, o, r, g}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_picture(c.bytes);
    ASSERT_TRUE(decoded) << decoded.error().to_string();
    // The height follows from the list, whose length must be a multiple of the width: 15 pixels at
    // width 3 give 5 rows.
    Frame expected = *Frame::blank(c.width, static_cast<std::uint32_t>(c.pixels.size() / c.width));
    for (std::size_t i = 0; i < c.pixels.size(); ++i)
      for (int byte = 0; byte < 4; ++byte)
        expected.data[i * 4 + byte] = static_cast<std::uint8_t>(c.pixels[i] >> (8 * byte));
    EXPECT_EQ(*decoded, expected);
  }
}

TEST(PictureFile, AGifGivesItsFirstFrame) {
  const Frame red = *Frame::solid(4, 4, 0xFF0000FF);
  const Frame blue = *Frame::solid(4, 4, 0xFFFF0000);
  // The later frames are opaque and cover the whole picture, so a decoder that returned the last
  // frame or drew them all over each other would give blue instead of red.
  const auto decoded = decode_picture(gif_file({red, blue, blue}));
  ASSERT_TRUE(decoded) << decoded.error().to_string();
  EXPECT_EQ(*decoded, red);
}

// The limit is on the product of the sides, 8192 × 8192 = 67,108,864 pixels. 8193 × 8192 exceeds
// it by a single column, and 1 × 0x7FFFFFFF by its height alone. 65535 × 65535 is 4,294,836,225,
// which still fits 32 bits as a pixel count but not as a count of bytes at 4 a pixel.
TEST(PictureFile, RefusesHeadersThatClaimMoreThanTheLimitBeforeDecoding) {
  const struct {
    PictureFormat format;
    std::uint32_t width, height;
  } cases[] = {
      {PictureFormat::Png, 24000, 24000}, {PictureFormat::Png, 30000, 30000}, {PictureFormat::Png, 8193, 8192},
      {PictureFormat::Png, 1, 0x7FFFFFFF}, {PictureFormat::Jpeg, 65535, 65535}, {PictureFormat::Gif, 30000, 30000},
      {PictureFormat::Webp, 16384, 16384}, {PictureFormat::Bmp, 24000, 24000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.format) << ": " << c.width << "x" << c.height);
    const std::string bytes = claiming_size(c.format, c.width, c.height);
    // Reading the header must succeed and report the claimed size; the refusal belongs to
    // decode_picture alone.
    const auto header = read_picture_header(bytes);
    ASSERT_TRUE(header) << header.error().to_string();
    EXPECT_EQ(*header, (PictureHeader{c.format, c.width, c.height}));
    const auto decoded = decode_picture(bytes);
    ASSERT_FALSE(decoded);
    // The real pixel data is tiny, so matching the whole message shows that the claimed size
    // caused the error, not the data running out.
    EXPECT_EQ(decoded.error().to_string(),
              "the picture is " + std::to_string(c.width) + " × " + std::to_string(c.height) +
                  " pixels; pictures of more than 8192 × 8192 pixels are not decoded");
  }
}

TEST(PictureFile, DamagedOrForeignBytesAreErrors) {
  std::string png = png_file(sample(false));
  std::string bmp_rle = bmp_file(sample(false), BmpKind::Palette8);
  // Offset 30 is the low byte of the compression field: 14 bytes of file header plus 16 into the
  // info header.
  bmp_rle[30] = 1;  // run-length compression
  std::string gif_cut = gif_file({sample(false)});
  // Removes the trailer and the end of the compressed pixels, while the header and the palette
  // stay whole.
  gif_cut.resize(gif_cut.size() - 8);
  const std::string jpeg = jpeg_file(sample(false));
  // The cuts are chosen by layout. The 24-bit BMP has its pixels at offset 54, so 60 bytes leave 6
  // of the 24 that two padded rows need. Claiming a BMP width of 0 gives a header that is complete
  // but describes an empty picture.
  const struct {
    const char* name;
    std::string bytes;
    // The exact message expected, or null where any error will do and its text is not compared.
    const char* error;
  } cases[] = {
      {"empty", "", "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"text", "just some words", "not a PNG, JPEG, GIF, WebP or BMP picture"},
      {"PNG signature only", png.substr(0, 8), "the picture's header is cut short"},
      {"GIF without its screen", "GIF89a\x01", "the picture's header is cut short"},
      {"JPEG without a frame", "\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xD9"s, "the picture's header is damaged"},
      {"JPEG cut in its tables", jpeg.substr(0, 30), "the picture's header is cut short"},
      {"WebP of no known kind", "RIFF\x10\0\0\0WEBPVP9 "s, "the picture's header is damaged"},
      {"BMP with no width", claiming_size(PictureFormat::Bmp, 0, 2), "the picture has no pixels"},
      {"BMP compressed", bmp_rle, "BMP decoder: run-length compressed pictures are not supported"},
      {"BMP cut in its pixels", bmp_file(sample(false), BmpKind::Bgr24).substr(0, 60),
       "BMP decoder: the pixels are cut short"},
      {"GIF cut in its pixels", gif_cut, nullptr},
      {"PNG cut in its pixels", png.substr(0, png.size() - 20), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decode_picture(c.bytes);
    // Stops here if decoding succeeded, since there would be no error to read below.
    ASSERT_FALSE(decoded);
    if (c.error != nullptr) {
      EXPECT_EQ(decoded.error().to_string(), c.error);
    }
  }
}

// Files are written into a fresh temporary folder.
class PictureFileOnDisk : public zelvan::testing::TempEnv {};

TEST_F(PictureFileOnDisk, FilesAreNamedByTheirExtensionAndMayBeHeldToIt) {
  // The extension is matched without regard to case, and the path need not exist.
  EXPECT_EQ(picture_format_of_extension("a/photo.JPG"), PictureFormat::Jpeg);
  EXPECT_EQ(picture_format_of_extension("logo.webp"), PictureFormat::Webp);
  EXPECT_EQ(picture_format_of_extension("clip.mp4"), std::nullopt);
  // A bare "gif" is a file name without an extension, so it names no format.
  EXPECT_EQ(picture_format_of_extension("gif"), std::nullopt);

  const auto path = root() / "really-a-png.gif";
  write_file(path, png_file(sample(false)));
  // Without a required format the content decides, so a PNG loads despite its .gif name.
  EXPECT_TRUE(load_picture_file(path));
  // The required format is checked against the content too: the name ends in .gif, yet the PNG
  // inside is refused.
  const auto held = load_picture_file(path, PictureFormat::Gif);
  ASSERT_FALSE(held);
  EXPECT_EQ(held.error().to_string(), "the file is not a GIF picture");
}

}  // namespace
}  // namespace zelvan::picture
