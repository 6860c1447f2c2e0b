#pragma once
#include <QPlainTextEdit>
#include <string>

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

// A multi-line text field: a frameless plain-text editor over a painted box.
class TextEditorWidget final : public ElementWidget {
 public:
  TextEditorWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  // Replaces the text without sending it back as an edit; the cursor goes to the end.
  void set_value(const std::string& value);
  void set_placeholder(const std::string& placeholder);
  void set_look(float pixels, const Padding& padding);
  void set_editable(bool editable);
  QPlainTextEdit* editor() const { return edit_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  QPlainTextEdit* edit_;
  Padding padding_;
  QString text_;  // the text last set by the view or typed
};

}  // namespace zelvan::ui
