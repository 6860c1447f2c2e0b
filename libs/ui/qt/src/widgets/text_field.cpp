#include "widgets/text_field.hpp"

#include <QPainter>

#include "text.hpp"
#include "widgets/element_widget.hpp"

namespace zelvan::ui {

void style_text_field_editor(QWidget& edit, const Theme& theme) {
  edit.setFocusPolicy(Qt::StrongFocus);
  QPalette pal = edit.palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::PlaceholderText, to_qcolor(theme.extended.secondary.strong.color));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.extended.primary.weak.color));
  edit.setPalette(pal);
}

void paint_text_field_box(QWidget& field, const Theme& theme) {
  QPainter p(&field);
  Border border{theme.extended.background.strong.color, 1, 2};
  paint_box(p, field.rect(), theme.palette.background, border);
}

}  // namespace zelvan::ui
