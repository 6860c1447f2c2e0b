/*
 * Each builder returns a complete file as a byte string in memory; write_file alone touches the
 * disk. png_file, jpeg_file and webp_file pass the frame to an encoder as it is, while gif_file
 * and the 8-bit form of bmp_file first reduce it to palette indices through indexed. claiming_size
 * builds a real small file with these builders and then overwrites the size fields in place, so
 * its offsets depend on the layouts they produce. Failed steps are recorded as gtest expectations,
 * which do not stop the helper.
 */
#include "zelvan/picture/testing/picture_files.hpp"

#include <algorithm>
#include <fstream>
#include <map>

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <zlib.h>

#include "zelvan/picture/image_file.hpp"

namespace zelvan::picture::testing {
namespace {

// Appends the low `bytes` bytes of the value, least significant first: 2835 (0x0B13) in 4 bytes
// becomes 13 0B 00 00.
void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}
// Overwrites in place, so the file keeps its length and later offsets stay valid; at + count must
// lie within the string.
void set_be(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (count - 1 - i)) & 0xFF);
}
void set_le(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

std::uint32_t pixel_at(const Frame& picture, std::size_t index) {
  const std::uint8_t* p = &picture.data[index * 4];
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Colours in order of first use (packed RGBA, alpha forced to 255) and each pixel's index.
struct Indexed {
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices;
};
// With transparent_first, entry 0 is reserved and every pixel of alpha 0 maps to it, whatever its
// colour. Black cannot be confused with it, being stored as 0xFF000000.
Indexed indexed(const Frame& picture, bool transparent_first) {
  Indexed out;
  std::map<std::uint32_t, std::uint8_t> seen;
  if (transparent_first) out.colours.push_back(0);
  for (std::size_t i = 0; i < std::size_t{picture.width} * picture.height; ++i) {
    const std::uint32_t rgba = pixel_at(picture, i);
    if (transparent_first && rgba >> 24 == 0) {
      out.indices.push_back(0);
      continue;
    }
    const std::uint32_t colour = rgba | 0xFF000000;
    // The palette size before the push is the index a new colour gets; for a colour already seen,
    // emplace changes nothing and yields the earlier index. Red, green, red gives 0, 1, 0.
    auto [found, added] = seen.emplace(colour, static_cast<std::uint8_t>(out.colours.size()));
    if (added) out.colours.push_back(colour);
    out.indices.push_back(found->second);
  }
  EXPECT_LE(out.colours.size(), 256u) << "too many colours for a palette";
  return out;
}

// Output callback for giflib: UserData is the string given to EGifOpen, and returning the full
// count reports a successful write.
int write_gif(GifFileType* gif, const GifByteType* data, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
  return count;
}

}  // namespace

std::string png_file(const Frame& picture) {
  auto bytes = encode_png(picture);
  EXPECT_TRUE(bytes) << bytes.error().to_string();
  return bytes ? *bytes : std::string();
}

std::string jpeg_file(const Frame& picture) {
  // A null buffer of size 0 makes the encoder allocate one, which is copied into the string before
  // tjFree releases it.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjhandle handle = tjInitCompress();
  EXPECT_EQ(tjCompress2(handle, picture.data.data(), static_cast<int>(picture.width), 0,
                        static_cast<int>(picture.height), TJPF_RGBA, &jpeg, &size, TJSAMP_444, 95, 0),
            0);
  std::string out(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

std::string gif_file(const std::vector<Frame>& frames) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_gif, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  // Selects GIF89a, which the graphics control extensions below need. It must precede the screen
  // descriptor, because the signature is written with that.
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, static_cast<int>(frames[0].width), static_cast<int>(frames[0].height), 8, 0,
                              nullptr),
            GIF_OK);
  for (const Frame& frame : frames) {
    bool transparent = false;
    for (std::size_t i = 3; i < frame.data.size(); i += 4) transparent = transparent || frame.data[i] == 0;
    const Indexed picture = indexed(frame, transparent);
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, transparent ? 0 : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    std::vector<GifColorType> colours(256);
    for (std::size_t i = 0; i < picture.colours.size(); ++i)
      colours[i] = {static_cast<GifByteType>(picture.colours[i] & 0xFF),
                    static_cast<GifByteType>(picture.colours[i] >> 8 & 0xFF),
                    static_cast<GifByteType>(picture.colours[i] >> 16 & 0xFF)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height), false, map),
              GIF_OK);
    for (std::uint32_t y = 0; y < frame.height; ++y) {
      std::vector<GifPixelType> row(picture.indices.begin() + y * frame.width,
                                    picture.indices.begin() + (y + 1) * frame.width);
      EXPECT_EQ(EGifPutLine(gif, row.data(), static_cast<int>(frame.width)), GIF_OK);
    }
    GifFreeMapObject(map);
  }
  // Closing writes the trailer and frees gif, so `out` is complete only after this call.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
  return out;
}

std::string webp_file(const Frame& picture) {
  std::uint8_t* encoded = nullptr;
  const std::size_t size =
      WebPEncodeLosslessRGBA(picture.data.data(), static_cast<int>(picture.width), static_cast<int>(picture.height),
                             static_cast<int>(picture.width * 4), &encoded);
  EXPECT_GT(size, 0u);
  std::string out(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  return out;
}

std::string bmp_file(const Frame& picture, BmpKind kind) {
  const std::uint32_t bits = kind == BmpKind::Bgr24 ? 24 : kind == BmpKind::Bgra32 ? 32 : 8;
  const std::uint32_t info = kind == BmpKind::Bgra32 ? 124 : 40;
  const Indexed palette = kind == BmpKind::Palette8 ? indexed(picture, false) : Indexed{};
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  const std::uint32_t stride = (picture.width * bits + 31) / 32 * 4;
  const std::uint32_t pixels_at = 14 + info + static_cast<std::uint32_t>(palette.colours.size()) * 4;
  std::string out = "BM";
  put_le(out, pixels_at + stride * picture.height, 4);
  put_le(out, 0, 4);
  put_le(out, pixels_at, 4);
  put_le(out, info, 4);
  put_le(out, picture.width, 4);
  put_le(out, picture.height, 4);
  put_le(out, 1, 2);
  put_le(out, bits, 2);
  put_le(out, kind == BmpKind::Bgra32 ? 3 : 0, 4);  // bit fields or none
  put_le(out, stride * picture.height, 4);
  put_le(out, 2835, 4);  // 72 dots an inch
  put_le(out, 2835, 4);
  put_le(out, static_cast<std::uint32_t>(palette.colours.size()), 4);
  put_le(out, 0, 4);
  if (kind == BmpKind::Bgra32) {
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put_le(out, mask, 4);
    out += "BGRs";  // sRGB
    // 40 bytes of basic fields, 16 of masks and 4 of colour space make 60; zeros fill the rest of
    // the 124 announced above.
    out.append(124 - 60, '\0');
  }
  for (const std::uint32_t colour : palette.colours) {
    // Palette entries are stored blue, green, red, zero, so red and blue swap places: 0xFF0000FF
    // (red) is written as 00 00 FF 00.
    put_le(out, (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16, 4);
  }
  for (std::uint32_t row = picture.height; row-- > 0;) {
    std::string line;
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::size_t i = std::size_t{row} * picture.width + x;
      const std::uint32_t rgba = pixel_at(picture, i);
      if (kind == BmpKind::Palette8) {
        line += static_cast<char>(palette.indices[i]);
        continue;
      }
      line += static_cast<char>(rgba >> 16 & 0xFF);
      line += static_cast<char>(rgba >> 8 & 0xFF);
      line += static_cast<char>(rgba & 0xFF);
      if (kind == BmpKind::Bgra32) line += static_cast<char>(rgba >> 24);
    }
    line.resize(stride, '\0');
    out += line;
  }
  return out;
}

std::string claiming_size(PictureFormat format, std::uint32_t width, std::uint32_t height) {
  const Frame small = *Frame::solid(2, 2, 0xFF3366CC);
  std::string bytes;
  switch (format) {
    case PictureFormat::Png: {
      bytes = png_file(*Frame::solid(1, 1, 0xFFFFFFFF));
      set_be(bytes, 16, width, 4);
      set_be(bytes, 20, height, 4);
      // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and
      // is stored right after them at 12 + 17 = 29. It must be computed after both sizes are set.
      const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
      set_be(bytes, 29, static_cast<std::uint32_t>(crc), 4);
      break;
    }
    case PictureFormat::Jpeg: {
      bytes = jpeg_file(small);
      const std::size_t sof = bytes.find("\xFF\xC0");
      EXPECT_NE(sof, std::string::npos);
      // After the 2-byte marker come a 2-byte length and 1 byte of precision, then height before
      // width, each of 16 bits.
      set_be(bytes, sof + 5, height, 2);
      set_be(bytes, sof + 7, width, 2);
      break;
    }
    case PictureFormat::Gif:
      bytes = gif_file({small});
      // Changes the logical screen only; the image descriptor further on still says 2 × 2.
      set_le(bytes, 6, width, 2);
      set_le(bytes, 8, height, 2);
      break;
    case PictureFormat::Webp: {
      bytes = webp_file(small);
      EXPECT_EQ(bytes.substr(12, 4), "VP8L");
      // Width - 1 and height - 1 take 14 bits each, so sizes run from 1 to 16384. The top 4 bits
      // of the same word hold the alpha flag and the version, and are carried over unchanged.
      const std::uint32_t kept = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[24])) >> 4 << 28;
      set_le(bytes, 21, (width - 1) | (height - 1) << 14 | kept, 4);
      break;
    }
    case PictureFormat::Bmp:
      bytes = bmp_file(small, BmpKind::Bgr24);
      set_le(bytes, 18, width, 4);
      set_le(bytes, 22, height, 4);
      break;
  }
  return bytes;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  // The folder must already exist, since opening a stream creates none; a failure is recorded
  // against the running test.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << path;
}

}  // namespace zelvan::picture::testing
