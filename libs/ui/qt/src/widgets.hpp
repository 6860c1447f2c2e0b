#pragma once
// The Qt widgets that show elements. Each paints its own look (no style sheets), so changing a
// colour costs a repaint and nothing else. Widgets read their element through the reconciler's
// record (`Mounted`) and send messages through the context.
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <array>
#include <optional>

#include "mounted.hpp"
#include "zelvan/ui/theme.hpp"

namespace zelvan::ui {

// Fills `rect` with `background` (if any) and strokes the border inside it.
void paint_box(QPainter& p, const QRectF& rect, const std::optional<Color>& background,
               const Border& border);
// The colour for texts inside `w`: the nearest enclosing element that sets one, else the
// theme's text colour.
class ElementWidget;
QColor inherited_text_color(const ElementWidget& w);

class WidgetContext {
 public:
  virtual const Theme& theme() const = 0;
  virtual float default_text_size() const = 0;
  // Sends the message of the element at `from`, mapped for the enclosing views.
  virtual void send(const Mounted& from, const AnyMessage& message) = 0;

 protected:
  ~WidgetContext() = default;
};

class ElementWidget : public QWidget {
 public:
  ElementWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // Where the widgets of the element's children go.
  virtual QWidget* content_host() { return this; }
  // The colour of texts inside that set none.
  virtual std::optional<QColor> text_color() const { return std::nullopt; }

  Mounted& mounted() const { return *mounted_; }
  WidgetContext& context() const { return context_; }

 private:
  Mounted* mounted_;
  WidgetContext& context_;
};

class TextWidget final : public ElementWidget {
 public:
  TextWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class BoxWidget final : public ElementWidget {
 public:
  BoxWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  const ContainerStyle& style() const { return style_; }
  void set_style(const ContainerStyle& style);
  void set_opaque(bool opaque);
  bool opaque() const { return opaque_; }
  std::optional<QColor> text_color() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool event(QEvent* e) override;

 private:
  ContainerStyle style_;
  bool opaque_ = false;
};

class ButtonWidget final : public ElementWidget {
 public:
  using Looks = std::array<ButtonStyle, 4>;  // by ButtonStatus
  ButtonWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  const Looks& looks() const { return looks_; }
  void set_looks(const Looks& looks);
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  ButtonStatus status() const;
  std::optional<QColor> text_color() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  Looks looks_{};
  bool enabled_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
};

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
  QWidget* content_;
  ScrollBarWidget* bar_;
  float offset_ = 0;
};

class RuleWidget final : public ElementWidget {
 public:
  RuleWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class TextInputWidget final : public ElementWidget {
 public:
  TextInputWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  void set_value(const std::string& value);
  void set_placeholder(const std::string& placeholder);
  void set_look(float pixels, const Padding& padding);
  void set_secure(bool secure);
  QLineEdit* line_edit() const { return edit_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QLineEdit* edit_;
};

}  // namespace zelvan::ui
