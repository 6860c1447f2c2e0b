/*
 * Makes the nodes behind progress bars and images, and the ids that tell image handles apart.
 */
#include "zelvan/ui/controls.hpp"

#include <atomic>

#include "zelvan/ui/image.hpp"

namespace zelvan::ui {

ProgressBar::ProgressBar(float min, float max, float value)
    : Builder(std::make_unique<detail::ProgressBarNode>()) {
  node_->min = min;
  node_->max = max;
  node_->value = value;
  node_->width = Fill;
  node_->height = 30;
}

ProgressBar&& ProgressBar::vertical(float thickness) {
  node_->vertical = true;
  // A size marked as given stays; otherwise the default of `Fill` by 30 becomes `thickness` by
  // `Fill`.
  if (!node_->width_given) node_->width = thickness;
  if (!node_->height_given) node_->height = Fill;
  return self();
}

ImageHandle::ImageHandle(Picture picture) : picture_(std::move(picture)) {
  // Ids start at 1, and equal pictures still get different ones.
  static std::atomic<std::uint64_t> counter{0};
  id_ = ++counter;
}

Image::Image(ImageHandle handle) : Builder(std::make_unique<detail::ImageNode>()) {
  node_->handle = std::move(handle);
}

Image&& Image::content_fit(ContentFit fit) {
  node_->fit = fit;
  return self();
}

}  // namespace zelvan::ui
