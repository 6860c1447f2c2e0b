/*
 * Replays a GIF's records in file order on one lasting screen and keeps a full copy of that screen
 * for each image. A graphics control block sets the transparency, delay and disposal of the image
 * after it. That image is unpacked to colour indexes, painted, copied out and only then disposed
 * of, which prepares the screen for the next one. A failing library call returns an error and
 * drops the pictures gathered so far, while the end record or the byte cap ends the loop and keeps
 * them.
 */
#include "zelvan/picture/gif_animation.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <cstring>
#include <fmt/format.h>
#include <gif_lib.h>
#include <memory>

#include "files/gif_source.hpp"
#include "zelvan/picture/picture_file.hpp"

namespace zelvan::picture {

namespace {

using namespace std::chrono_literals;

// Sides are 64-bit so that left + width and top + height cannot overflow.
struct Rect {
  std::int64_t left = 0, top = 0, width = 0, height = 0;
};

// Makes the part of the rectangle that lies on the screen transparent, not the GIF's background
// colour.
void clear(Frame& screen, const Rect& r) {
  for (std::int64_t y = std::max<std::int64_t>(r.top, 0); y < std::min<std::int64_t>(r.top + r.height, screen.height); ++y)
    for (std::int64_t x = std::max<std::int64_t>(r.left, 0); x < std::min<std::int64_t>(r.left + r.width, screen.width); ++x)
      std::memset(&screen.data[(static_cast<std::size_t>(y) * screen.width + static_cast<std::size_t>(x)) * 4], 0, 4);
}

}  // namespace

bool looks_like_gif(std::string_view bytes) { return bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"); }

Result<std::vector<GifPicture>> decode_gif_animation(std::string_view bytes, std::uint64_t max_bytes) {
  const auto header = read_picture_header(bytes);
  if (!header) return header.error();
  if (header->format != PictureFormat::Gif) return Error("the file is not a GIF picture");
  if (std::uint64_t{header->width} * header->height > max_picture_pixels)
    return Error(fmt::format("the picture is {} × {} pixels; pictures of more than 8192 × 8192 pixels are not decoded",
                             header->width, header->height));
  gif::Source source{bytes};
  int code = 0;
  const auto close = [](GifFileType* gif) { DGifCloseFile(gif, nullptr); };
  // Declared after `source`, so the handle is closed first on every return, while the source it
  // was opened on still exists.
  const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&source, gif::read, &code), close);
  if (!gif) return gif::error(code);

  auto screen = Frame::blank(header->width, header->height);
  if (!screen) return std::move(screen).error();
  std::vector<GifPicture> pictures;
  std::uint64_t kept = 0;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  std::vector<GifPixelType> raster;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif::error(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR) return gif::error(gif->Error);
      // The block's first byte is its length, so the length is tested before the data behind it is
      // parsed.
      if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, &control);
      // The remaining sub-blocks must be read to the end, or the next record type would be taken
      // from the middle of this extension.
      while (block != nullptr)
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return gif::error(gif->Error);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif::error(gif->Error);
    const GifImageDesc& image = gif->Image;
    // An image's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
    if (colours == nullptr) return Error("GIF decoder: a picture has no colour table");
    // Tested separately from the header because an image may be larger than the screen, and the
    // raster is sized from it.
    if (image.Width <= 0 || image.Height <= 0 ||
        std::uint64_t(image.Width) * std::uint64_t(image.Height) > max_picture_pixels)
      return Error(fmt::format("GIF decoder: a picture is {} × {} pixels", image.Width, image.Height));
    raster.assign(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height), 0);
    const auto row_at = [&](int row) { return raster.data() + static_cast<std::size_t>(row) * image.Width; };
    if (image.Interlace) {
      // Interlaced rows come in four passes, as first row and step. For height 10 the order is 0,
      // 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      constexpr std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
      for (const auto& [first, step] : passes)
        for (int row = first; row < image.Height; row += step)
          if (DGifGetLine(gif.get(), row_at(row), image.Width) == GIF_ERROR) return gif::error(gif->Error);
    } else {
      for (int row = 0; row < image.Height; ++row)
        if (DGifGetLine(gif.get(), row_at(row), image.Width) == GIF_ERROR) return gif::error(gif->Error);
    }
    // Each picture costs a whole screen, however small its image. A 100 × 100 screen takes 40000
    // bytes, so a cap of 100000 keeps two pictures.
    if (kept + screen->data.size() > max_bytes) break;  // the rest of a very long animation is cut off

    const Rect area{image.Left, image.Top, image.Width, image.Height};
    std::optional<Frame> before;
    // The copy must be taken before painting, since this disposal brings back the screen as it was
    // without the image.
    if (control.DisposalMode == DISPOSE_PREVIOUS) before = *screen;
    for (int row = 0; row < image.Height; ++row) {
      const std::int64_t y = area.top + row;
      if (y < 0 || y >= screen->height) continue;
      for (int column = 0; column < image.Width; ++column) {
        const std::int64_t x = area.left + column;
        const int index = row_at(row)[column];
        // A skipped pixel keeps what earlier images left there. That covers the transparent index
        // and any index beyond the colour table.
        if (x < 0 || x >= screen->width || index == control.TransparentColor || index >= colours->ColorCount) continue;
        const GifColorType& colour = colours->Colors[index];
        std::uint8_t* pixel = &screen->data[(static_cast<std::size_t>(y) * screen->width + static_cast<std::size_t>(x)) * 4];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = 255;
      }
    }
    // Delays are stored in hundredths of a second: 1 gives 10 ms and is shown for 100 ms, while 2
    // gives 20 ms and stays.
    const auto delay = std::chrono::milliseconds(control.DelayTime * 10);
    pictures.push_back({*screen, delay < 20ms ? 100ms : delay});
    kept += screen->data.size();
    if (control.DisposalMode == DISPOSE_BACKGROUND) clear(*screen, area);
    if (before) *screen = std::move(*before);
    // A control block serves one image only; without this reset the next image would inherit its
    // transparency and disposal.
    control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  }
  // Also reached when the byte cap is too small for even the first picture.
  if (pictures.empty()) return Error("GIF decoder: the file holds no picture");
  return pictures;
}

}  // namespace zelvan::picture
