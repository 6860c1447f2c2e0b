#include "widgets/text_editor_widget.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <cmath>

#include "text.hpp"

namespace zelvan::ui {
namespace {

// An editor that keeps every key it gets while focused, so that typing never reaches the
// program's keyboard shortcuts; Tab moves the focus on and Escape gives it up.
class PlainTextEdit final : public QPlainTextEdit {
 public:
  explicit PlainTextEdit(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      clearFocus();
      e->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QPlainTextEdit::keyReleaseEvent(e);
    e->accept();
  }
};

}  // namespace

TextEditorWidget::TextEditorWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context), edit_(new PlainTextEdit(this)) {
  const Theme& theme = context.theme();
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setFocusPolicy(Qt::StrongFocus);
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::PlaceholderText, to_qcolor(theme.extended.secondary.strong.color));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.extended.primary.weak.color));
  edit_->setPalette(pal);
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

void TextEditorWidget::paintEvent(QPaintEvent*) {
  const Theme& theme = context().theme();
  QPainter p(this);
  Border border{theme.extended.background.strong.color, 1, 2};
  paint_box(p, rect(), theme.palette.background, border);
}

}  // namespace zelvan::ui
