// The demo window running with the language menu, in English and in Hebrew.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QWidget>

#include "language_menu_demo.hpp"
#include "user_input.hpp"
#include "zelvan/ui/runtime.hpp"

namespace zelvan::ui::testing {
namespace {

// Runs a real application whose whole state is the menu, and drives it with sent messages, typed
// keys and a mouse press. Each step is followed by drain(), which has to handle the queued
// messages before the state or the pixels are read.
TEST_F(LanguageMenuTest, DemoWindowOpensTheMenuFocusedAndIsGrabbedInEnglishAndHebrew) {
  Application<LanguageMenu, LM> app(
      [] {
        return std::pair{LanguageMenu{.app = "zelvan-studio"}, Task<LM>::none()};
      },
      [](LanguageMenu& m, LM message) { return m.update(std::move(message)); },
      [](const LanguageMenu& m, WindowId) { return demo_window<LM>(m, [](LM message) { return message; }); });
  app.window({.size = {1000, 700}});
  app.start();
  QWidget* window = app.runtime().window_widget(app.runtime().windows().front());
  auto grab = [&](const std::string& name) {
    QImage shot = window->grab().toImage();
    EXPECT_TRUE(
        shot.save(QString::fromStdString((zelvan::testing::review_output_dir() / name).string()), "PNG"));
    return shot;
  };
  const QColor panel_colour(0x1E, 0x21, 0x28);

  app.sender().send(LM::Toggle{});
  app.runtime().drain();
  ASSERT_TRUE(app.state().open);
  auto* search = qobject_cast<QLineEdit*>(window->focusWidget());
  ASSERT_NE(search, nullptr);
  QImage english = grab("ui-language-menu-en.png");
  // x = 828 is the middle of the card (668 to 988) and y = 52 lies just below its top edge at 48,
  // in the padding, where no text covers the panel colour. The mirrored point, x = 172, must show
  // something else.
  EXPECT_EQ(english.pixelColor(1000 - 12 - 160, 52), panel_colour);  // the card, at the right
  EXPECT_NE(english.pixelColor(12 + 160, 52), panel_colour);

  key_clicks(search, "port");
  app.runtime().drain();
  EXPECT_EQ(app.state().query, "port");
  mouse_click(window->windowHandle(), Qt::LeftButton, {}, QPoint(200, 400));
  app.runtime().drain();
  EXPECT_FALSE(app.state().open);

  // Pick goes first because it closes the menu; the Toggle after it opens the menu again, in
  // Hebrew and with the query emptied.
  app.sender().send(LM::Pick{"he"});
  app.sender().send(LM::Toggle{});
  app.runtime().drain();
  EXPECT_EQ(app.state().query, "");
  QImage hebrew = grab("ui-language-menu-he.png");
  EXPECT_EQ(hebrew.pixelColor(12 + 160, 52), panel_colour);  // the card, at the left
  EXPECT_NE(hebrew.pixelColor(1000 - 12 - 160, 52), panel_colour);
}

}  // namespace
}  // namespace zelvan::ui::testing
