#pragma once
// Measuring and painting texts the same way, so that a text always fits the box its
// measurement gave it. Lines are 1.3 × the pixel size apart, glyphs centred in each line.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "zelvan/ui/style.hpp"

class QPainter;

namespace zelvan::ui {

inline constexpr float line_height_ratio = 1.3f;

QFont font_of_size(float pixels, Font font = Font::Sans);

struct TextBox {
  float width = 0;
  float height = 0;
};

// The size `text` takes when lines may be at most `max_width` wide (unbounded: no limit).
TextBox measure_text(const QString& text, float pixels, Wrapping wrapping, float max_width,
                     Font font = Font::Sans);

void paint_text(QPainter& painter, const QRectF& box, const QString& text, float pixels,
                Wrapping wrapping, Align align_x, Align align_y, const QColor& color,
                Font font = Font::Sans);

QColor to_qcolor(Color c);

}  // namespace zelvan::ui
