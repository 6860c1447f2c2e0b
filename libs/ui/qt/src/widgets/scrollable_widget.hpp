#pragma once

#include <optional>

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class ScrollBarWidget;

class ScrollableWidget final : public ElementWidget {
 public:
  ScrollableWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  QWidget* content_host() override { return content_; }
  // Called after each layout: the content's size; keeps the offset, clamped to the new range.
  void set_content_size(QSize size);
  float offset() const { return offset_; }
  void scroll_to(float offset);
  float max_offset() const;
  bool vertical() const;

 protected:
  void wheelEvent(QWheelEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  // Sends the element's scroll message when the viewport differs from the one last sent.
  void report();
  QWidget* content_;
  ScrollBarWidget* bar_;
  float offset_ = 0;
  std::optional<Viewport> reported_;
};

}  // namespace zelvan::ui
