// Which window shows what, and the window titles.
#include <gtest/gtest.h>

#include "app/pieces.hpp"
#include "app/windows/view.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;

// Only the program and multiview ids are entered in studio.windows here. main and closing are left
// out, so that the tests can ask for ids without an output entry; closing stands for an id that no
// output window holds.
class WindowsTest : public ::testing::Test {
 protected:
  WindowsTest() {
    studio.windows[program] = OutWin{.tiles = {}, .kind = OutWindow::Program};
    studio.windows[multiview] = OutWin{.tiles = {}, .kind = OutWindow::MultiView};
  }

  Studio studio;
  // These ids are initialised before the constructor body runs, so the body can use them as keys
  // although they are declared after the studio.
  const ui::WindowId main{1}, program{2}, multiview{3}, closing{9};
};

TEST_F(WindowsTest, TitlesNameTheProductAndTheOutput) {
  EXPECT_EQ(title(studio, main), "Zelvan (Studio)");
  EXPECT_EQ(title(studio, closing), "Zelvan (Studio)");
  EXPECT_EQ(title(studio, program), "Zelvan (Studio) — Program");
  EXPECT_EQ(title(studio, multiview), "Zelvan (Studio) — MultiView");
}

TEST_F(WindowsTest, TitlesFollowTheLanguageExceptMultiView) {
  // The object needs a name: a temporary would switch back to English at the end of this
  // statement.
  const InLanguage hebrew("he");
  const std::string product = i18n::t("studio.product");
  // Stops the test if the lookup still gives the English word, since the comparisons below would
  // then prove nothing about the language.
  ASSERT_NE(product, "Studio");
  EXPECT_EQ(title(studio, main), "Zelvan (" + product + ")");
  EXPECT_EQ(title(studio, program), "Zelvan (" + product + ") — " + i18n::t("studio.program"));
  EXPECT_EQ(title(studio, multiview), "Zelvan (" + product + ") — MultiView");
}

TEST_F(WindowsTest, OutputWindowsShowTheirPlaceholderOnBlackAndToggleFullScreen) {
  for (const auto& [window, placeholder] : {std::pair{program, "…"}, std::pair{multiview, "MultiView"}}) {
    const El tree = view(studio, window);
    ASSERT_EQ(tree.node().kind, Kind::MouseArea);
    const auto& area = static_cast<const ui::detail::MouseAreaNode&>(tree.node());
    // For program, whose id is 2, the expected text is "ToggleFullscreen(WindowId(2))".
    EXPECT_EQ(debug_of(area.on_double_click), "ToggleFullscreen(WindowId(" + std::to_string(window.value) + "))")
        << placeholder;
    // A single press sends nothing; full screen takes the double click.
    EXPECT_FALSE(area.on_press);
    EXPECT_EQ(look(*area.children.at(0)).background, ui::black);
    EXPECT_EQ(ui::inspect::texts(tree.node()), std::vector<std::string>{placeholder});
    EXPECT_EQ(ui::inspect::find_text(tree.node(), placeholder)->color, pieces::label_grey);
  }
  const InLanguage hebrew("he");
  // The temporary tree lives until the end of this statement, so the pointer found in it may be
  // compared here but not kept.
  EXPECT_NE(ui::inspect::find_text(view(studio, multiview).node(), "MultiView"), nullptr);
}

TEST_F(WindowsTest, AnyOtherWindowShowsTheMainWindow) {
  for (const ui::WindowId window : {main, closing}) {
    const El tree = view(studio, window);
    EXPECT_NE(ui::inspect::find_text(tree.node(), "Zelvan"), nullptr);
    EXPECT_NE(ui::inspect::find_id(tree.node(), "monitors"), nullptr);
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
