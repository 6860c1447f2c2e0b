#pragma once
#include <QLineEdit>
#include <string>

#include "widgets/element_widget.hpp"

namespace zelvan::ui {

class TextInputWidget final : public ElementWidget {
 public:
  TextInputWidget(QWidget* parent, Mounted& mounted, WidgetContext& context);
  void set_value(const std::string& value);
  void set_placeholder(const std::string& placeholder);
  void set_look(float pixels, const Padding& padding);
  void set_secure(bool secure);
  // Whether the focused field's typing stands for the new element's value and stays.
  bool keeps_typing(const detail::TextInputNode& now) const;
  QLineEdit* line_edit() const { return edit_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QLineEdit* edit_;
};

}  // namespace zelvan::ui
