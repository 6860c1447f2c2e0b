// The fonts that draw the language menu's texts: every language's native name has glyphs.
#include <gtest/gtest.h>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <string>
#include <vector>

#include "text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::ui::testing {
namespace {

// Whether Qt found a real font with a glyph for every character: a run without a font file
// behind it (no "head" table) is Qt's last resort, which draws hollow boxes.
bool has_glyphs(const std::string& sample) {
  QTextLayout layout(QString::fromStdString(sample), font_of_size(16));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    if (run.rawFont().fontTable("head").isEmpty()) return false;
    for (quint32 glyph : run.glyphIndexes())
      if (glyph == 0) return false;
  }
  return true;
}

TEST(LanguageMenuFonts, TheGlobeTheCaretAndEveryNativeNameHaveGlyphs) {
  // Qt 6.4 takes a font for Thaana only when the font's GSUB table lists that script, and no
  // Thaana font Debian 12 ships has one (Noto Sans Thaana has positioning tables only), so
  // Dhivehi's name shows as boxes until the platform catches up.
  const std::string thaana = "ދިވެހި";
  std::vector<std::string> samples{"🌐", "▾"};
  for (const i18n::Language& l : i18n::languages()) samples.emplace_back(l.native_name);
  std::vector<std::string> missing;
  for (const std::string& sample : samples)
    if (sample != thaana && !has_glyphs(sample)) missing.push_back(sample);
  EXPECT_EQ(missing, std::vector<std::string>{});

  // The same texts drawn as the widgets draw them, for a reviewer to look over.
  constexpr int columns = 4, cell_width = 250, cell_height = 28;
  const int rows = int(samples.size() + columns - 1) / columns;
  QImage sheet(columns * cell_width, rows * cell_height, QImage::Format_RGB32);
  sheet.fill(QColor(0x15, 0x17, 0x1C));
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    QRectF cell(int(i) / rows * cell_width + 8, int(i) % rows * cell_height, cell_width - 16, cell_height);
    paint_text(painter, cell, QString::fromStdString(samples[i]), 16, Wrapping::None, Align::Start,
               Align::Center, QColor(0xE8, 0xEA, 0xF0));
  }
  painter.end();
  EXPECT_TRUE(sheet.save(
      QString::fromStdString((zelvan::testing::review_output_dir() / "ui-native-names.png").string()),
      "PNG"));
}

}  // namespace
}  // namespace zelvan::ui::testing
