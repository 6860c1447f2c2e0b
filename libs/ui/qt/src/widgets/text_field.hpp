#pragma once
// What the one-line and the multi-line text field widgets share: an editor that keeps the keys
// it gets, coloured from the theme, over a painted box.
#include <QKeyEvent>
#include <QWidget>

#include "zelvan/ui/theme.hpp"

namespace zelvan::ui {

// A Qt editor (line or plain text) that keeps every key it gets while focused, so that typing
// never reaches the program's keyboard shortcuts; Tab still moves the focus and Escape gives
// it up.
template <class QtEdit>
class KeyKeepingEdit final : public QtEdit {
 public:
  using QtEdit::QtEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      this->clearFocus();
      e->accept();
      return;
    }
    QtEdit::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QtEdit::keyReleaseEvent(e);
    e->accept();
  }
};

// Lets `edit` take the focus and colours it from the theme, with a clear background so that
// the box painted behind it shows.
void style_text_field_editor(QWidget& edit, const Theme& theme);
// Paints the box behind a text field's editor over the whole of `field`.
void paint_text_field_box(QWidget& field, const Theme& theme);

}  // namespace zelvan::ui
