#pragma once
#include <QImage>

#include "widgets/element_widget.hpp"
#include "zelvan/ui/image.hpp"

namespace zelvan::ui {

class ImageWidget final : public ElementWidget {
 public:
  ImageWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // Takes the picture of `handle` when its id differs from the one shown; true if it did.
  bool show_image(const ImageHandle& handle);
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::uint64_t shown_id_ = 0;
  QImage picture_;  // over the frame's own bytes, keeping the frame alive
};

}  // namespace zelvan::ui
