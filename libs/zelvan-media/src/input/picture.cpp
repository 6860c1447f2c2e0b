// Still pictures: decoded by the shared picture reader (any format it knows, sizes checked before
// decoding) and letterboxed into the input.
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/input.hpp"
#include "zelvan/media/picture_file.hpp"

namespace zelvan::media {

Result<Frame> InputRuntime::load_picture(const std::filesystem::path& path) const {
  auto picture = load_picture_file(path);
  if (!picture) return std::move(picture).context(path.string());
  auto fitted = fit_picture(*picture);
  if (!fitted) return std::move(fitted).context(path.string());
  return fitted;
}

Result<Frame> InputRuntime::fit_picture(const Frame& picture_frame) const {
  const Frame* picture = &picture_frame;
  auto canvas = Frame::blank(width, height);
  if (!canvas) return canvas;

  // Fit inside, keep the aspect ratio; sizes at least 2 and even.
  const float canvas_w = static_cast<float>(width);
  const float canvas_h = static_cast<float>(height);
  const float scale = nan_min(canvas_w / static_cast<float>(picture->width),
                              canvas_h / static_cast<float>(picture->height));
  auto fitted = [scale](std::uint32_t side) {
    const auto scaled = saturating_cast<std::uint32_t>(static_cast<float>(side) * scale);
    return std::max<std::uint32_t>(scaled, 2) & ~std::uint32_t{1};
  };
  const float sw = static_cast<float>(fitted(picture->width));
  const float sh = static_cast<float>(fitted(picture->height));
  canvas->draw(*picture, {(canvas_w - sw) / 2 / canvas_w, (canvas_h - sh) / 2 / canvas_h, sw / canvas_w, sh / canvas_h},
               1.0f);
  return canvas;
}

}  // namespace zelvan::media
