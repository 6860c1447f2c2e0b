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
  // Typing kept for a value in another form gives way to the model's own form when it ends.
  QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] {
    const auto& n = static_cast<const detail::TextInputNode&>(*this->mounted().node);
    const QString value = QString::fromStdString(n.value);
    if (n.reads_as && edit_->text() != value) edit_->setText(value);
  });
}

bool TextInputWidget::keeps_typing(const detail::TextInputNode& now) const {
  return now.reads_as && edit_->hasFocus() && now.reads_as(edit_->text().toStdString(), now.value);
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
