#include "widgets/text_input_widget.hpp"

#include <cmath>

#include "text.hpp"
#include "widgets/text_field.hpp"

namespace zelvan::ui {

TextInputWidget::TextInputWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context), edit_(new KeyKeepingEdit<QLineEdit>(this)) {
  edit_->setFrame(false);
  style_text_field_editor(*edit_, context.theme());
  QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& text) {
    const auto& n = static_cast<const detail::TextInputNode&>(*this->mounted().node);
    if (n.on_input) this->context().send(this->mounted(), n.on_input(text.toStdString()));
  });
  QObject::connect(edit_, &QLineEdit::returnPressed, edit_, [this] {
    const auto& n = static_cast<const detail::TextInputNode&>(*this->mounted().node);
    if (n.on_submit) this->context().send(this->mounted(), n.on_submit);
  });
}

void TextInputWidget::set_value(const std::string& value) {
  edit_->setText(QString::fromStdString(value));
}

void TextInputWidget::set_placeholder(const std::string& placeholder) {
  edit_->setPlaceholderText(QString::fromStdString(placeholder));
}

void TextInputWidget::set_look(float pixels, const Padding& padding) {
  edit_->setFont(font_of_size(pixels));
  edit_->setTextMargins(int(std::lround(padding.left)), int(std::lround(padding.top)),
                        int(std::lround(padding.right)), int(std::lround(padding.bottom)));
}

void TextInputWidget::set_secure(bool secure) {
  edit_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextInputWidget::resizeEvent(QResizeEvent*) { edit_->setGeometry(rect().adjusted(1, 1, -1, -1)); }

void TextInputWidget::paintEvent(QPaintEvent*) { paint_text_field_box(*this, context().theme()); }

}  // namespace zelvan::ui
