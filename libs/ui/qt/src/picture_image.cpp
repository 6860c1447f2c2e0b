#include "zelvan/ui/picture_image.hpp"

namespace zelvan::ui {
namespace {
void release_owner(void* holder) { delete static_cast<std::shared_ptr<const void>*>(holder); }
}  // namespace

QImage picture_image(Picture picture) {
  if (picture.empty()) return QImage();
  int width = int(picture.width), height = int(picture.height);
  // The image's last copy releases the holder, and with it this reference to the owner.
  return QImage(picture.pixels, width, height, qsizetype(width) * 4, QImage::Format_RGBA8888,
                release_owner, new std::shared_ptr<const void>(std::move(picture.owner)));
}

}  // namespace zelvan::ui
