#include "widgets/text_input_widget.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "text.hpp"

namespace zelvan::ui {
namespace {

// A line edit that keeps every key it gets while focused, so that typing never reaches the
// program's keyboard shortcuts; Tab still moves the focus and Escape gives it up.
class LineEdit final : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      clearFocus();
      e->accept();
      return;
    }
    QLineEdit::keyPressEvent(e);
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
  }
};

}  // namespace

TextInputWidget::TextInputWidget(QWidget* parent, Mounted& mounted, WidgetContext& context)
    : ElementWidget(parent, mounted, context), edit_(new LineEdit(this)) {
  const Theme& theme = context.theme();
  edit_->setFrame(false);
  edit_->setFocusPolicy(Qt::StrongFocus);
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  pal.setColor(QPalette::Text, to_qcolor(theme.palette.text));
  pal.setColor(QPalette::PlaceholderText, to_qcolor(theme.extended.secondary.strong.color));
  pal.setColor(QPalette::Highlight, to_qcolor(theme.extended.primary.weak.color));
  edit_->setPalette(pal);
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

void TextInputWidget::paintEvent(QPaintEvent*) {
  const Theme& theme = context().theme();
  QPainter p(this);
  Border border{theme.extended.background.strong.color, 1, 2};
  paint_box(p, rect(), theme.palette.background, border);
}

}  // namespace zelvan::ui
