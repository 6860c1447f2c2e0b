// The main window laid out at its least size and at 1280 × 720, in English and Hebrew: the
// canvas keeps room to work, and the canvas toolbar's controls keep the width their texts need,
// inside the centre panel, with the align buttons on one line.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include "../tests/support.hpp"
#include "window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::titles::testing {
namespace {

constexpr int least_canvas_width = 320, least_canvas_height = 180;

QRect in_root(const QWidget* w, const QWidget& root) { return {w->mapTo(&root, QPoint(0, 0)), w->size()}; }

// The toolbar's texts and glyphs, in the order of its controls: the widgets without children of
// their own in the centre panel between the template name and the canvas. (Rows have no widgets
// of their own.)
std::vector<const QWidget*> toolbar_texts(const QWidget& root, const QWidget& canvas) {
  const QWidget* centre = canvas.parentWidget();
  const QWidget* name = centre->findChild<QLineEdit*>();
  const int top = in_root(name, root).bottom(), bottom = in_root(&canvas, root).top();
  std::vector<const QWidget*> out;
  for (const QWidget* w : centre->findChildren<QWidget*>()) {
    const QRect box = in_root(w, root);
    if (w->findChildren<QWidget*>().isEmpty() && box.top() > top && box.bottom() < bottom) out.push_back(w);
  }
  return out;
}

// The six align glyphs come after the zoom controls (−, the percentage, +, Fit) and the three
// view toggles, counted from the reading side of a toolbar on one line; their indices in `texts`.
std::vector<std::size_t> align_glyphs(const std::vector<const QWidget*>& texts, bool right_to_left) {
  std::vector<std::size_t> order(texts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto x = [&](std::size_t i) { return texts[i]->mapTo(texts[i]->window(), QPoint(0, 0)).x(); };
  std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return right_to_left ? x(a) > x(b) : x(a) < x(b); });
  return {order.begin() + 7, order.begin() + 13};
}

class WindowLayoutTest : public TitlesTest {
 protected:
  void TearDown() override {
    i18n::set_language("en");
    TitlesTest::TearDown();
  }
};

TEST_F(WindowLayoutTest, AtTheLeastSizeAndAt1280By720TheCanvasAndTheToolbarStayUsable) {
  const QSize sizes[] = {{int(min_window_size.width), int(min_window_size.height)}, {1280, 720}};
  for (const char* language : {"en", "he"}) {
    App app = make_app();
    i18n::set_language(language);
    app.selected = 0;
    // Each text of the toolbar at the width it takes when nothing is short of room.
    QWidget wide;
    wide.resize(4000, 2000);
    ui::Reconciler wide_reconciler(&wide, [](ui::AnyMessage) {});
    wide_reconciler.update(view(app));
    const auto natural = toolbar_texts(wide, *wide_reconciler.widget_by_id("canvas-area"));
    ASSERT_GE(natural.size(), 13u);
    const auto aligns = align_glyphs(natural, std::string_view(language) == "he");

    for (const QSize size : sizes) {
      const std::string name = fmt::format("{} at {} × {}", language, size.width(), size.height());
      SCOPED_TRACE(name);
      QWidget root;
      root.resize(size);
      ui::Reconciler reconciler(&root, [](ui::AnyMessage) {});
      reconciler.update(view(app));
      const QWidget* canvas = reconciler.widget_by_id("canvas-area");
      ASSERT_TRUE(canvas);
      const QRect centre = in_root(canvas->parentWidget(), root);

      const QRect area = in_root(canvas, root);
      EXPECT_GE(area.width(), least_canvas_width);
      EXPECT_GE(area.height(), least_canvas_height);
      EXPECT_TRUE(centre.contains(area));

      const auto texts = toolbar_texts(root, *canvas);
      ASSERT_EQ(texts.size(), natural.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const QRect box = in_root(texts[i], root);
        EXPECT_GE(box.width(), natural[i]->width()) << "toolbar text " << i;
        EXPECT_TRUE(centre.contains(box)) << "toolbar text " << i;
      }
      for (const std::size_t i : aligns)
        EXPECT_EQ(in_root(texts[i], root).top(), in_root(texts[aligns.front()], root).top()) << "align glyph " << i;

      root.grab().toImage().save(QString::fromStdString(
          (zelvan::testing::review_output_dir() /
           fmt::format("titles-window-{}x{}-{}.png", size.width(), size.height(), language))
              .string()));
    }
  }
}

}  // namespace
}  // namespace zelvan::titles::testing
