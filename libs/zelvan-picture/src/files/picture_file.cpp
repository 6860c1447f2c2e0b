// Picture files decoded by the format's own library (libpng, libjpeg-turbo, giflib, libwebp; BMP
// by hand), never through a media pipeline: a picture is one frame, and every step can be
// bounded by the size its header declares.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include "files/gif_source.hpp"
#include "files/picture_decoders.hpp"
#include "zelvan/base/file_read.hpp"

namespace zelvan::picture {
namespace {

// Files larger than this are not read: no picture comes near it.
constexpr std::uint64_t max_picture_file_bytes = 256ull << 20;

// Shared by the PNG, JPEG and WebP decoders, whose libraries parse the size themselves; the pixel
// limit was tested on read_picture_header's figures, so the library's figures have to be the same.
Error size_mismatch(std::string_view decoder) {
  return Error(fmt::format("{} decoder: the picture's size differs from its header's", decoder));
}

// Uses libpng's simplified API in two steps: begin parses the header, finish converts the pixels
// straight into the frame's buffer.
Result<Frame> decode_png(std::string_view bytes, const PictureHeader& header) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Frees libpng's state on every return. The message is an array inside `image` itself, so the
  // error texts are built before this runs.
  const std::unique_ptr<png_image, void (*)(png_image*)> freed(&image, png_image_free);
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    return Error(fmt::format("PNG decoder: {}", image.message));
  if (image.width != header.width || image.height != header.height) return size_mismatch("PNG");
  // Has to follow begin, which sets the format to the file's own; finish then converts palette,
  // grey or 16-bit pixels to this one.
  image.format = PNG_FORMAT_RGBA;  // 8-bit sRGB, straight alpha
  auto frame = Frame::blank(image.width, image.height);
  if (!frame) return std::move(frame).error();
  // Stride 0 means rows packed without padding. No background is needed because alpha is kept, and
  // no colour map because the output has no palette.
  if (!png_image_finish_read(&image, nullptr, frame->data.data(), 0, nullptr))
    return Error(fmt::format("PNG decoder: {}", image.message));
  return frame;
}

Result<Frame> decode_jpeg(std::string_view bytes, const PictureHeader& header) {
  const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  // Without a handle there is no per-handle message, so null asks for the library's global one.
  if (!handle) return Error(fmt::format("JPEG decoder: {}", tjGetErrorStr2(nullptr)));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto error = [&] { return Error(fmt::format("JPEG decoder: {}", tjGetErrorStr2(handle.get()))); };
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colorspace = 0;
  if (tjDecompressHeader3(handle.get(), data, bytes.size(), &width, &height, &subsampling, &colorspace) != 0)
    return error();
  // width and height are signed here; cmp_not_equal keeps a negative value from matching a large
  // unsigned one.
  if (std::cmp_not_equal(width, header.width) || std::cmp_not_equal(height, header.height))
    return size_mismatch("JPEG");
  // Pitch 0 in the call below means packed rows of width × 4 bytes, and TJPF_RGBA makes the
  // library write alpha as 255.
  auto frame = Frame::blank(header.width, header.height);
  if (!frame) return std::move(frame).error();
  // A progressive file of thousands of tiny scans would take minutes: more than 500 is refused.
  if (tjDecompress2(handle.get(), data, bytes.size(), frame->data.data(), width, 0, height, TJPF_RGBA,
                    TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0)
    return error();
  return frame;
}

// The first image, drawn where it sits on the logical screen (the header's size); what it does
// not cover stays transparent. The records are read one by one, so later frames are never
// decoded.
Result<Frame> decode_gif(std::string_view bytes, const PictureHeader& header) {
  // giflib keeps this address in UserData and gif::read advances `at` through it, so the source is
  // declared before the handle and outlives it.
  gif::Source source{bytes};
  int code = 0;
  const auto close = [](GifFileType* gif) { DGifCloseFile(gif, nullptr); };
  const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&source, gif::read, &code), close);
  // A failed open leaves no handle to ask, so its code comes through `code`; later failures are
  // read from gif->Error.
  if (!gif) return gif::error(code);
  // Colour indices run from 0 to 255, so −1 matches none and every pixel is drawn.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif::error(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return Error("GIF decoder: the file holds no picture");
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      // The block starts with its length byte, so reading block[4] needs a length of at least 4.
      // For the bytes 4, 1, 10, 0, 7 the flag bit is set and colour 7 becomes transparent.
      if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR) return gif::error(gif->Error);
      // Graphic control: flags, delay (2 bytes), then the transparent colour's index.
      if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4 && (block[1] & 1) != 0)
        transparent = block[4];
      // The remaining sub-blocks have to be read up to the null block, or the next record type
      // would be taken from the middle of this extension.
      while (block != nullptr)
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return gif::error(gif->Error);
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  // Fills gif->Image, including a local colour table, and prepares the decompressor that
  // DGifGetLine uses.
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif::error(gif->Error);
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (colours == nullptr) return Error("GIF decoder: the picture has no colour table");
  // The header reader refused an empty screen only; the frame's own size is first known here.
  if (image.Width <= 0 || image.Height <= 0) return Error("GIF decoder: the first frame has no pixels");
  // Every pixel of the frame is decoded, even off the screen: bound the work as well.
  if (std::uint64_t(image.Width) * std::uint64_t(image.Height) > max_picture_pixels)
    return Error(fmt::format("GIF decoder: the first frame is {} × {} pixels", image.Width, image.Height));
  auto frame = Frame::blank(header.width, header.height);
  if (!frame) return std::move(frame).error();

  // One row of colour indices, as wide as the image rather than the screen, and reused for each
  // row.
  std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
  // Moves a row to its place on the screen and clips it. With a screen 100 wide, Left 90 and Width
  // 20, columns 0–9 land on x 90–99 and the rest are skipped; x 90 on y 2 starts at byte (2 × 100
  // + 90) × 4 = 1160.
  const auto put_line = [&](int row) {
    const std::int64_t y = std::int64_t{image.Top} + row;
    if (y >= header.height) return;
    for (int column = 0; column < image.Width; ++column) {
      const std::int64_t x = std::int64_t{image.Left} + column;
      const int index = line[static_cast<std::size_t>(column)];
      // Pixel data can name a colour past the end of the table, such as 200 in a table of 128;
      // such a pixel is left untouched.
      if (x >= header.width || index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& colour = colours->Colors[index];
      std::uint8_t* pixel = &frame->data[(static_cast<std::size_t>(y) * header.width + static_cast<std::size_t>(x)) * 4];
      pixel[0] = colour.Red;
      pixel[1] = colour.Green;
      pixel[2] = colour.Blue;
      pixel[3] = 255;
    }
  };
  // Rows below the screen are read too, since the compressed data is one stream and an interlaced
  // image can have visible rows after them.
  const auto read_line = [&](int row) -> Status {
    if (DGifGetLine(gif.get(), line.data(), image.Width) == GIF_ERROR) return gif::error(gif->Error);
    put_line(row);
    return ok_status();
  };
  if (image.Interlace) {
    // Four passes: every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
    constexpr std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    // For a height of 10 the file's rows go to 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass
    // that starts beyond the height reads nothing.
    for (const auto& [first, step] : passes)
      for (int row = first; row < image.Height; row += step)
        if (auto read = read_line(row); !read) return std::move(read).error();
  } else {
    for (int row = 0; row < image.Height; ++row)
      if (auto read = read_line(row); !read) return std::move(read).error();
  }
  return frame;
}

// A still picture is decoded directly into the frame; an animation goes through libwebp's
// animation decoder, which composes on a canvas of its own that is then copied.
Result<Frame> decode_webp(std::string_view bytes, const PictureHeader& header) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
    return Error("WebP decoder: the picture is damaged");
  // For an animation these are the canvas's sides, so this test also makes the copy at the end the
  // right length.
  if (std::cmp_not_equal(features.width, header.width) || std::cmp_not_equal(features.height, header.height))
    return size_mismatch("WebP");
  auto frame = Frame::blank(header.width, header.height);
  if (!frame) return std::move(frame).error();
  if (!features.has_animation) {
    if (WebPDecodeRGBAInto(data, bytes.size(), frame->data.data(), frame->data.size(),
                           static_cast<int>(header.width * 4)) == nullptr)
      return Error("WebP decoder: the picture is damaged");
    return frame;
  }
  // Animated: the first frame as composed on the canvas.
  WebPAnimDecoderOptions options;
  // Init fills in all the options, so the colour mode is set after it. It fails when the library's
  // interface version does not match the headers.
  if (!WebPAnimDecoderOptionsInit(&options)) return Error("WebP decoder: the library is too old");
  options.color_mode = MODE_RGBA;  // straight alpha
  // Only points at `bytes`, which therefore have to stay alive as long as the decoder.
  const WebPData whole{data, bytes.size()};
  const std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&whole, &options),
                                                                             WebPAnimDecoderDelete);
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!decoder || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
    return Error("WebP decoder: the animation is damaged");
  // The canvas belongs to the decoder and goes with it on return, hence the copy.
  std::memcpy(frame->data.data(), canvas, frame->data.size());
  return frame;
}

}  // namespace

Result<Frame> decode_picture(std::string_view bytes) {
  auto header = read_picture_header(bytes);
  if (!header) return std::move(header).error();
  // Widened before multiplying: 65536 × 65536 in 32 bits would wrap to 0 and pass the limit.
  if (std::uint64_t{header->width} * header->height > max_picture_pixels)
    return Error(fmt::format("the picture is {} × {} pixels; pictures of more than 8192 × 8192 pixels are not decoded",
                             header->width, header->height));
  switch (header->format) {
    case PictureFormat::Png: return decode_png(bytes, *header);
    case PictureFormat::Jpeg: return decode_jpeg(bytes, *header);
    case PictureFormat::Gif: return decode_gif(bytes, *header);
    case PictureFormat::Webp: return decode_webp(bytes, *header);
    case PictureFormat::Bmp: return decode_bmp(bytes, *header);
  }
  // Reached only if the format is none of the cases above.
  return Error("not a PNG, JPEG, GIF, WebP or BMP picture");
}

Result<std::string> read_picture_file(const std::filesystem::path& path) {
  return read_file_bounded(path, {max_picture_file_bytes});
}

Result<Frame> load_picture_file(const std::filesystem::path& path, std::optional<PictureFormat> expected) {
  const auto bytes = read_picture_file(path);
  if (!bytes) return bytes.error();
  // A header that cannot be read is not reported here: decode_picture reads it again and returns
  // that error.
  if (expected) {
    // Indexed by the enumerator's value, so the order has to follow PictureFormat, and a new
    // format needs a name here.
    static constexpr std::array<std::string_view, 5> names{"PNG", "JPEG", "GIF", "WebP", "BMP"};
    const auto header = read_picture_header(*bytes);
    if (header && header->format != *expected)
      return Error(fmt::format("the file is not a {} picture", names[static_cast<std::size_t>(*expected)]));
  }
  return decode_picture(*bytes);
}

}  // namespace zelvan::picture
