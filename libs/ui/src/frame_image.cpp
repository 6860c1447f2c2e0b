#include "zelvan/ui/frame_image.hpp"

namespace zelvan::ui {
namespace {
void release_frame(void* holder) { delete static_cast<media::SharedFrame*>(holder); }
}  // namespace

QImage frame_image(media::SharedFrame frame) {
  if (!frame || frame->width == 0 || frame->height == 0) return QImage();
  const std::uint8_t* bytes = frame->data.data();
  int width = int(frame->width), height = int(frame->height);
  // The image's last copy releases the holder, and with it this reference to the frame.
  return QImage(bytes, width, height, qsizetype(width) * 4, QImage::Format_RGBA8888, release_frame,
                new media::SharedFrame(std::move(frame)));
}

}  // namespace zelvan::ui
