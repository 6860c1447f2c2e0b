#pragma once
// Pictures shown from shared pixels without copying them. A `Picture` borrows RGBA bytes that
// its owner keeps alive (`picture_of` wraps a shared media frame). An
// `ImageHandle` names one picture: the widget keeps what it prepared for a handle's id and
// prepares again only when the id changes, so a view that hands over the same handle every
// frame costs nothing.
#include <cstdint>
#include <memory>

#include "zelvan/ui/element.hpp"

namespace zelvan::ui {

// Read-only 8-bit RGBA pixels, rows packed one after the other: pixel (x, y) starts at byte
// (y × width + x) × 4. The pixels stay valid and unchanged while `owner` (or a copy) lives.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const std::uint8_t* pixels = nullptr;
  std::shared_ptr<const void> owner;

  bool empty() const { return width == 0 || height == 0 || !pixels; }
};

// A shared image with `width`, `height` and packed RGBA `data` (a media frame) as a picture,
// without copying its pixels: the picture keeps the image alive. An empty picture for none.
template <class Image>
Picture picture_of(std::shared_ptr<const Image> image) {
  if (!image) return {};
  const Image& i = *image;
  return Picture{i.width, i.height, i.data.data(), std::move(image)};
}

class ImageHandle {
 public:
  ImageHandle() = default;
  // A new id for each picture: make one handle per picture and keep it while it is unchanged.
  explicit ImageHandle(Picture picture);

  std::uint64_t id() const { return id_; }
  const Picture& picture() const { return picture_; }
  friend bool operator==(const ImageHandle& a, const ImageHandle& b) { return a.id_ == b.id_; }

 private:
  std::uint64_t id_ = 0;  // 0: no picture
  Picture picture_;
};

// How the picture fills the element's box.
enum class ContentFit : std::uint8_t {
  Contain,    // as large as fits, aspect kept, centred (letterboxed)
  FillWidth,  // the element is as wide as the room and as high as the picture's aspect gives
};

namespace detail {
struct ImageNode final : Node {
  ImageNode() : Node(Kind::Image) {}
  ImageHandle handle;
  ContentFit fit = ContentFit::Contain;
};
}  // namespace detail

class Image : public detail::Builder<Image, detail::ImageNode> {
 public:
  explicit Image(ImageHandle handle);
  Image&& content_fit(ContentFit fit);
  template <class M>
  operator Element<M>() && {
    return Element<M>(build());
  }
};
inline Image image(ImageHandle handle) { return Image(std::move(handle)); }

}  // namespace zelvan::ui
