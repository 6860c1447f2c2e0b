#pragma once
// What every widget that shows an element shares. Each widget class (one per file beside this
// one) paints its own look (no style sheets), so changing a colour costs a repaint and nothing
// else. Widgets read their element through the reconciler's record (`Mounted`) and send
// messages through the context.
#include <QPainter>
#include <QWidget>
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

}  // namespace zelvan::ui
