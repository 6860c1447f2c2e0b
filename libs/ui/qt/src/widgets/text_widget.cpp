#include "widgets/text_widget.hpp"

#include <QPainter>

#include "text.hpp"

namespace zelvan::ui {

TextWidget::TextWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TextWidget::paintEvent(QPaintEvent*) {
  const auto& n = static_cast<const detail::TextNode&>(*mounted().node);
  QPainter p(this);
  QColor color = n.color ? to_qcolor(*n.color) : inherited_text_color(*this);
  paint_text(p, rect(), QString::fromStdString(n.content),
             n.size > 0 ? n.size : context().default_text_size(), n.wrapping, n.align_x,
             n.align_y, color, n.font);
}

}  // namespace zelvan::ui
