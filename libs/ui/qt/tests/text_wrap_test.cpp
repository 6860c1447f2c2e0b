// Where wrapped text breaks its lines.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QString>

#include "text.hpp"

namespace zelvan::ui {
namespace {

// Japanese breaks between any two characters: a width that leaves the last one alone on a line
// gives two characters to the last line instead.
TEST(TextWrap, NoCharacterIsLeftAloneOnTheLastLine) {
  const QString text = QString::fromUtf8("保存していない変更があります");
  const float size = 16;
  const QFontMetricsF metrics(font_of_size(size));
  const float all_but_last = float(metrics.horizontalAdvance(text.left(text.size() - 1)));
  const float line = line_height_ratio * size;

  const TextBox box = measure_text(text, size, Wrapping::Word, all_but_last + 0.5f);
  EXPECT_EQ(box.height, 2 * line);
  EXPECT_LE(box.width, std::ceil(metrics.horizontalAdvance(text.left(text.size() - 2)) + 0.5f))
      << "the first line gives up its last character";

  // Room for all of it, or a last line of two: as laid out before.
  EXPECT_EQ(measure_text(text, size, Wrapping::Word, 1000).height, line);
  const float all_but_two = float(metrics.horizontalAdvance(text.left(text.size() - 2)));
  const TextBox two = measure_text(text, size, Wrapping::Word, all_but_two + 0.5f);
  EXPECT_EQ(two.height, 2 * line);
  EXPECT_EQ(two.width, std::ceil(all_but_two));
  // A line the text breaks itself stays as written.
  EXPECT_EQ(measure_text(QString::fromUtf8("保存しない\n変"), size, Wrapping::Word, 1000).width,
            std::ceil(float(metrics.horizontalAdvance(QString::fromUtf8("保存しない")))));
}

}  // namespace
}  // namespace zelvan::ui
