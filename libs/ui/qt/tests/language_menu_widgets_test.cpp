// The language menu as widgets: where its card sits, and what a press closes.
#include <gtest/gtest.h>

#include "language_menu_demo.hpp"
#include "surface.hpp"
#include "user_input.hpp"

namespace zelvan::ui::testing {
namespace {

// Shows the demo window on a 1000 by 700 surface and checks where the card lands and which
// messages presses send. The tree is built from the menu at the moment show() runs, so a test
// changes the menu or the language first and then calls show() again. Presses are recorded in
// surface.sent and do not reach menu.update().
class LanguageMenuWidgets : public LanguageMenuTest {
 protected:
  void show() {
    surface.show(demo_window<Msg>(menu, wrap));
    surface.root.show();
  }
  void click(QPoint at) { mouse_click(surface.root.windowHandle(), Qt::LeftButton, {}, at); }

  Surface surface{1000, 700};
};

TEST_F(LanguageMenuWidgets, CardSitsOnTheLanguageButtonsSideAndKeepsItsSizeWhenNothingMatches) {
  menu.update(LM::Toggle{});
  show();
  QRect card = surface.on_root(language_card_id);
  QRect button = surface.on_root("language-button");
  EXPECT_EQ(card.width(), 320);
  EXPECT_EQ(card.top(), 48);
  // The card spans 668 to 988: 320 wide, ending 12 short of the surface's right edge.
  EXPECT_EQ(card.left() + card.width(), 1000 - 12);
  EXPECT_EQ(button.left() + button.width(), 1000 - 12);
  EXPECT_GT(button.left(), surface.on_root("extra").left());

  menu.query = "xyz";
  show();
  EXPECT_EQ(surface.on_root(language_card_id), card);

  i18n::set_language("he");
  menu.query.clear();
  show();
  EXPECT_EQ(surface.on_root(language_card_id).left(), 12);
  EXPECT_EQ(surface.on_root("language-button").left(), 12);
  EXPECT_LT(surface.on_root("language-button").left(), surface.on_root("extra").left());
}

TEST_F(LanguageMenuWidgets, ThePressOnTheBackdropClosesAndThePressOnTheCardDoesNot) {
  menu.update(LM::Toggle{});
  show();
  QRect card = surface.on_root(language_card_id);
  click(card.topLeft() + QPoint(160, 8));  // the card's padding
  // x = 200 lies left of the card, so this press meets the backdrop. The single Close in sent also
  // shows that the first press sent nothing.
  click(QPoint(200, 400));
  EXPECT_EQ(surface.sent, Msgs{{"Close"}});
  EXPECT_EQ(i18n::current_language().code, "en");
}

}  // namespace
}  // namespace zelvan::ui::testing
