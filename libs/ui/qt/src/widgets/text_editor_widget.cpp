#include "widgets/text_editor_widget.hpp"

#include <QTextCursor>
#include <cmath>

#include "text.hpp"
#include "widgets/text_field.hpp"

namespace zelvan::ui {

TextEditorWidget::TextEditorWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context), edit_(new KeyKeepingEdit<QPlainTextEdit>(this)) {
  edit_->setTabChangesFocus(true);
  edit_->setFrameShape(QFrame::NoFrame);
  style_text_field_editor(*edit_, context.theme());
  // Qt also reports changes of layout and format as text changes: only a new text is an edit.
  QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] {
    QString now = edit_->toPlainText();
    if (now == text_) return;
    text_ = std::move(now);
    const auto& n = static_cast<const detail::TextEditorNode&>(*this->mounted().node);
    if (n.on_input) this->context().send(this->mounted(), n.on_input(text_.toStdString()));
  });
}

void TextEditorWidget::set_value(const std::string& value) {
  text_ = QString::fromStdString(value);
  edit_->setPlainText(text_);
  edit_->moveCursor(QTextCursor::End);
}

void TextEditorWidget::set_placeholder(const std::string& placeholder) {
  edit_->setPlaceholderText(QString::fromStdString(placeholder));
}

void TextEditorWidget::set_look(float pixels, const Padding& padding) {
  edit_->setFont(font_of_size(pixels));
  edit_->document()->setDocumentMargin(0);
  padding_ = padding;
  place();
}

void TextEditorWidget::set_editable(bool editable) { edit_->setReadOnly(!editable); }

// The editor inside the one-pixel border, inset by the padding.
void TextEditorWidget::place() {
  auto px = [](float v) { return int(std::lround(v)); };
  edit_->setGeometry(rect().adjusted(1 + px(padding_.left), 1 + px(padding_.top),
                                     -1 - px(padding_.right), -1 - px(padding_.bottom)));
}

void TextEditorWidget::resizeEvent(QResizeEvent*) { place(); }

void TextEditorWidget::paintEvent(QPaintEvent*) { paint_text_field_box(*this, context().theme()); }

}  // namespace zelvan::ui
