#include "text.hpp"

#include <QApplication>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

namespace zelvan::ui {
namespace {

QTextOption::WrapMode wrap_mode(Wrapping w) {
  switch (w) {
    case Wrapping::None: return QTextOption::NoWrap;
    case Wrapping::Word: return QTextOption::WordWrap;
    case Wrapping::WordOrGlyph: return QTextOption::WrapAtWordBoundaryOrAnywhere;
  }
  return QTextOption::WordWrap;
}

Qt::Alignment horizontal(Align a) {
  switch (a) {
    case Align::Start: return Qt::AlignLeft;
    case Align::Center: return Qt::AlignHCenter;
    case Align::End: return Qt::AlignRight;
  }
  return Qt::AlignLeft;
}

// Whether the layout's last line holds a single character (one grapheme, spaces aside) after
// other lines: where lines may break between any two characters (Chinese, Japanese), one such
// character alone on a line reads as a mistake.
bool lone_last_character(const QTextLayout& layout) {
  const int count = layout.lineCount();
  if (count < 2) return false;
  const QTextLine last = layout.lineAt(count - 1);
  if (layout.text().at(last.textStart() - 1) == QChar::LineSeparator) return false;  // a line of its own
  const QString text = layout.text().mid(last.textStart(), last.textLength()).trimmed();
  if (text.isEmpty()) return false;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  return graphemes.toNextBoundary() == text.size();
}

// Lays the text out into lines `line_width` wide, the line at `narrower` (if any) `narrower_width`
// wide; returns the widest line and the line count.
std::pair<float, int> lay_out_once(QTextLayout& layout, float line_width, float line_height, int narrower,
                                   float narrower_width) {
  constexpr float no_limit = 1e7f;
  float widest = 0;
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    const float width = lines == narrower ? narrower_width : line_width;
    line.setLineWidth(std::isfinite(width) ? std::max(0.f, width) : no_limit);
    line.setPosition(QPointF(0, lines * line_height + (line_height - line.height()) / 2));
    widest = std::max(widest, float(line.naturalTextWidth()));
    ++lines;
  }
  layout.endLayout();
  return {widest, lines};
}

// Lays the text out into lines `line_width` wide; a last line that would hold one character
// alone takes the last character of the line before too. Returns the widest line and the line
// count.
std::pair<float, int> lay_out(QTextLayout& layout, float line_width, float line_height) {
  auto laid = lay_out_once(layout, line_width, line_height, -1, 0);
  if (!lone_last_character(layout)) return laid;
  const int before = laid.second - 2;
  const float shorter = float(layout.lineAt(before).naturalTextWidth()) - 0.5f;
  return lay_out_once(layout, line_width, line_height, before, shorter);
}

QString with_line_separators(QString text) {
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

}  // namespace

QFont font_of_size(float pixels, Font face) {
  QFont font = QApplication::font();
  bool mono = face == Font::Monospace;
  font.setFamilies({mono ? QStringLiteral("monospace") : QStringLiteral("sans-serif")});
  font.setStyleHint(mono ? QFont::Monospace : QFont::SansSerif);
  font.setFixedPitch(mono);
  font.setPixelSize(std::max(1, int(std::lround(pixels))));
  return font;
}

QColor to_qcolor(Color c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

TextBox measure_text(const QString& text, float pixels, Wrapping wrapping, float max_width,
                     Font font) {
  QTextLayout layout(with_line_separators(text), font_of_size(pixels, font));
  QTextOption option;
  option.setWrapMode(wrap_mode(wrapping));
  layout.setTextOption(option);
  float line_height = line_height_ratio * pixels;
  auto [widest, lines] = lay_out(layout, max_width, line_height);
  return {std::ceil(widest), std::max(1, lines) * line_height};
}

void paint_text(QPainter& painter, const QRectF& box, const QString& text, float pixels,
                Wrapping wrapping, Align align_x, Align align_y, const QColor& color, Font font) {
  QTextLayout layout(with_line_separators(text), font_of_size(pixels, font));
  QTextOption option;
  option.setWrapMode(wrap_mode(wrapping));
  option.setAlignment(horizontal(align_x) | Qt::AlignAbsolute);
  layout.setTextOption(option);
  float line_height = line_height_ratio * pixels;
  int lines = lay_out(layout, box.width(), line_height).second;
  float block = lines * line_height;
  float top = align_y == Align::Start    ? 0
              : align_y == Align::Center ? (box.height() - block) / 2
                                         : box.height() - block;
  painter.setPen(color);
  layout.draw(&painter, QPointF(box.x(), box.y() + top));
}

}  // namespace zelvan::ui
