// The add-input dialog laid out in the main window offscreen: in every language, each source
// kind's label fits inside its tile, clear of the tile's inset, as the text is painted (lines
// broken at words, inside a word only where the word alone is wider than the line). Pictures of
// English and of the language whose labels need the most room go to the screenshots folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "app/main_window/view.hpp"
#include "harness.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/inspect.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::studio::testing {
namespace {

constexpr int window_width = 1500, window_height = 940;
constexpr int kind_count = 17;
// The tiles' text size and inset (above and below, left and right).
constexpr int label_pixels = 11, inset_y = 5, inset_x = 10;

struct TextNeed {
  double width = 0, height = 0;
};

// The room the text takes when painted into lines `line_width` wide: the UI's sans-serif face,
// lines 1.3 × the pixel size apart.
TextNeed text_need(const QString& text, double line_width) {
  QFont font = QApplication::font();
  font.setFamilies({QStringLiteral("sans-serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(label_pixels);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  TextNeed need;
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) {
    line.setLineWidth(line_width);
    need.width = std::max(need.width, line.naturalTextWidth());
  }
  layout.endLayout();
  need.height = std::max(lines, 1) * 1.3 * label_pixels;
  return need;
}

QRect in_root(const QWidget* widget, const QWidget& root) {
  return {widget->mapTo(&root, QPoint(0, 0)), widget->size()};
}

class AddInputLayout : public zelvan::testing::TempEnv {
 protected:
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
};

TEST_F(AddInputLayout, EveryKindLabelFitsItsTileInEveryLanguage) {
  Harness h;
  h.send(Message::OpenAddInput{});
  h.step();
  QWidget root;
  root.resize(window_width, window_height);
  ui::Reconciler reconciler(&root, [](ui::AnyMessage) {});
  std::string roomiest = "en";
  double most_height = 0;
  for (const auto& language : i18n::languages()) {
    const std::string code(language.code);
    i18n::set_language(code);
    auto view = main_window::view_app(h.studio());
    std::vector<std::string> texts;
    for (int kind = 0; kind < kind_count; ++kind) {
      const auto* text = ui::inspect::find_id(view.node(), "add-kind-" + std::to_string(kind) + "-label");
      ASSERT_TRUE(text && text->kind == ui::detail::Kind::Text) << kind;
      texts.push_back(static_cast<const ui::detail::TextNode*>(text)->content);
    }
    reconciler.update(std::move(view));
    for (int kind = 0; kind < kind_count; ++kind) {
      const std::string id = "add-kind-" + std::to_string(kind);
      const QWidget* tile = reconciler.widget_by_id(id);
      const QWidget* label = reconciler.widget_by_id(id + "-label");
      ASSERT_TRUE(tile && label) << id;
      const QRect inside = in_root(tile, root).adjusted(inset_x, inset_y, -inset_x, -inset_y);
      const QRect box = in_root(label, root);
      const TextNeed need = text_need(QString::fromStdString(texts[kind]), box.width());
      const std::string what = code + " " + id + " \"" + texts[kind] + "\"";
      EXPECT_TRUE(inside.contains(box)) << what;
      EXPECT_LE(need.width, box.width() + 0.5) << what;
      EXPECT_LE(need.height, box.height() + 0.5) << what;
      if (need.height > most_height) {
        most_height = need.height;
        roomiest = code;
      }
    }
  }
  std::filesystem::create_directories(ZELVAN_SCREENSHOTS_DIR);
  for (const std::string& code : {std::string("en"), roomiest}) {
    i18n::set_language(code);
    reconciler.update(main_window::view_app(h.studio()));
    const auto path = std::filesystem::path(ZELVAN_SCREENSHOTS_DIR) / ("add-input-tiles-" + code + ".png");
    EXPECT_TRUE(root.grab().save(QString::fromStdString(path.string()), "PNG")) << path;
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
