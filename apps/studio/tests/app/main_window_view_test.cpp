// The main window's frame: status row, error banner, monitors, grid and side-panel slot, bottom
// bar, and the dialog frame over it.
#include <gtest/gtest.h>

#include "app/dialogs/frame.hpp"
#include "app/dialogs/tab_button.hpp"
#include "app/main_window/view.hpp"
#include "view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;

// The default Studio has no inputs, alerts, error or dialog, so each test adds the one thing it
// looks for.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() {
    studio.settings.video = {1920, 1080, 25};
    // Neither value is round, so the status text also shows the rounding: 24.4 becomes 24 fps and
    // 11.26 becomes 11.3 ms.
    studio.stats.measured_fps = 24.4f;
    studio.stats.tick_ms = 11.26f;
  }
  // Each call builds a new tree from studio as it is now. A tree built earlier does not follow
  // later changes.
  El window() const { return main_window::view_app(studio); }
  // The reference points into the tree, so keep the El in a variable for as long as the row is
  // used.
  static const Node& status_row(const El& tree) { return *ui::inspect::find_id(tree.node(), "status"); }

  Studio studio;
};

TEST_F(MainWindowTest, StatusRowShowsTheFormatAndTheAlwaysButtons) {
  const El tree = window();
  const Node& row = status_row(tree);
  // The whole list is compared, so this also proves that no alert or remote chip appears when
  // there is nothing to report.
  EXPECT_EQ(ui::inspect::texts(row), (std::vector<std::string>{"1920×1080 25p · 24 fps · 11.3 ms", "▭ Program",
                                                                "▦ MultiView", "Open", "Save", "⚙ Settings"}));
  EXPECT_EQ(pressed(tree, "▭ Program"), "OpenWindow(Program)");
  EXPECT_EQ(pressed(tree, "▦ MultiView"), "OpenWindow(MultiView)");
  EXPECT_EQ(pressed(tree, "Open"), "OpenProject");
  EXPECT_EQ(pressed(tree, "Save"), "SaveProject");
  EXPECT_EQ(pressed(tree, "⚙ Settings"), "OpenSettings");
  EXPECT_EQ(tips(row), std::vector<std::string>{i18n::t("studio.window.tip")});
  EXPECT_NE(ui::inspect::find_text(tree.node(), "(Studio)"), nullptr);
}

// The chip shows the number of alerts, not their texts, and comes straight after the format text,
// at index 1.
TEST_F(MainWindowTest, AlertChipFollowsTheStatusTextAndOpensTheAlerts) {
  studio.alerts.push_back(Alert{"late", "Late frames", {}});
  studio.alerts.push_back(Alert{"clip", "Clipping", {}});
  const El tree = window();
  const auto texts = ui::inspect::texts(status_row(tree));
  // Guards the index below: with too few texts the test ends here.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[1], "⚠ 2");
  EXPECT_EQ(ui::inspect::find_text(status_row(tree), "⚠ 2")->color, pieces::amber);
  EXPECT_EQ(pressed(tree, "⚠ 2"), "SidePanel(Alerts)");
}

// The key must reach the clipboard, or the copied address would not open the remote, but it must
// not be readable on screen. The tip therefore drops everything from the question mark on.
TEST_F(MainWindowTest, RemoteChipHidesThePasswordInItsTipButCopiesIt) {
  studio.remote_url = "http://10.0.0.2:8090/?key=s3cret";
  const El tree = window();
  const auto copy = ui::inspect::press(tree, "☏ Remote");
  // The type is checked first, so get_if cannot return null on the next line.
  ASSERT_TRUE(copy && copy->is<Message::CopyText>());
  EXPECT_EQ(copy->get_if<Message::CopyText>()->text, "http://10.0.0.2:8090/?key=s3cret");
  const auto shown = tips(status_row(tree));
  // The remote chip adds its tip before the one that is always there, which makes two.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Control from a phone or tablet: http://10.0.0.2:8090/ (click to copy)");
}

TEST_F(MainWindowTest, ErrorBannerOnlyWhileThereIsAnError) {
  EXPECT_EQ(ui::inspect::find_text(window().node(), "⚠ Output stopped: disk full"), nullptr);
  studio.error = "Output stopped: disk full";
  const El tree = window();
  const auto* text = ui::inspect::find_text(tree.node(), "⚠ Output stopped: disk full");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->size, 14.0f);
  // Input tiles and dialogs use the same ✕ label. With no inputs and no dialog here, the banner's
  // button is the only match.
  EXPECT_EQ(pressed(tree, "✕"), "DismissError");
}

TEST_F(MainWindowTest, MonitorsAndMiddleRowShareTheHeightFiveToFour) {
  const El tree = window();
  const Node& monitors = *ui::inspect::find_id(tree.node(), "monitors");
  const Node& middle = *ui::inspect::find_id(tree.node(), "middle");
  // The ids sit on the two rows, but the height is set on the container around each one. That
  // container is found by comparing the address of its only child.
  const auto shares = find_all(tree.node(), [&](const Node& n) {
    return n.kind == Kind::Container && n.children.size() == 1 &&
           (n.children[0].get() == &monitors || n.children[0].get() == &middle);
  });
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0]->height, ui::FillPortion(3));
  EXPECT_EQ(shares[1]->height, ui::FillPortion(2));
  EXPECT_EQ(monitors.children.at(1)->width, ui::Length(150));  // the transition panel's room
  EXPECT_EQ(middle.children.at(1)->width, ui::Length(470));    // the side panel's room
  const auto texts = ui::inspect::texts(monitors);  // the transition panel's between them
  EXPECT_EQ(texts.front(), "Preview");
  EXPECT_EQ(texts.back(), "Program");
}

// With no picture, a Space fills the box, so the frame and the black background keep their place
// in the layout.
TEST_F(MainWindowTest, MonitorKeepsItsFramedBoxWithoutAPicture) {
  const El empty = main_window::monitor("Program", std::nullopt, pieces::red);
  const Node& box = *empty.node().children.at(1);
  EXPECT_EQ(box.height, ui::Fill);
  EXPECT_EQ(look(box).border, (ui::Border{pieces::red, 2, 4}));
  EXPECT_EQ(look(box).background, ui::black);
  EXPECT_EQ(box.children.at(0)->kind, Kind::Space);
}

// The same rows as in English, read from the other end: program comes before preview, the side
// panel moves from index 1 to index 0, and the format text goes from first to last. The titles are
// looked up by key because they are translated.
TEST_F(MainWindowTest, RightToLeftMirrorsStatusMonitorsAndMiddleRows) {
  const InLanguage hebrew("he");
  const El tree = window();
  const Node& monitors = *ui::inspect::find_id(tree.node(), "monitors");
  const auto texts = ui::inspect::texts(monitors);
  EXPECT_EQ(texts.front(), i18n::t("studio.program"));
  EXPECT_EQ(texts.back(), i18n::t("studio.preview"));
  const Node& middle = *ui::inspect::find_id(tree.node(), "middle");
  EXPECT_EQ(middle.children.at(0)->id, "side-panel");
  EXPECT_EQ(ui::inspect::texts(status_row(tree)).back(), "1920×1080 25p · 24 fps · 11.3 ms");
}

TEST_F(MainWindowTest, BottomBarOffersAddInputAndShowsTheToast) {
  studio.toast = "Copied";
  const El tree = window();
  EXPECT_EQ(pressed(tree, "+ Add input"), "OpenAddInput");
  EXPECT_NE(ui::inspect::find_text(tree.node(), "Copied"), nullptr);
}

// One Studio serves all the cases: setting dialog replaces the one before, and the window is built
// again each time. The width depends on the dialog, while the height limit, title, close button
// and scrim follow the same rules for all five.
TEST_F(MainWindowTest, DialogFrameSizesTheCardPerDialogAndClosesOnTheScrim) {
  const std::vector<std::pair<Dialog, float>> cases = {
      {Dialog::AddInput{}, 640}, {Dialog::EditInput{}, 640}, {Dialog::Stream{}, 680},
      {Dialog::Settings{}, 700}, {Dialog::QuitConfirm{}, 420}};
  for (const auto& [dialog, width] : cases) {
    studio.dialog = dialog;
    const El tree = window();
    const auto& card = static_cast<const ui::detail::ContainerNode&>(*ui::inspect::find_id(tree.node(), "dialog-card"));
    EXPECT_EQ(card.width, ui::Length(width));
    EXPECT_EQ(card.max_height, 820.0f);
    EXPECT_TRUE(card.opaque);
    EXPECT_NE(ui::inspect::find_text(card, i18n::t(dialogs::title_key(dialog))), nullptr);
    // Searched from the card and not from the window, because the input grid behind it has a
    // scrollable of its own.
    EXPECT_EQ(of_kind(card, Kind::Scrollable).size(), 1u);
    EXPECT_EQ(pressed(tree, "✕"), "CloseDialog");
    // The desk is built before the dialog layer, so the last mouse area that reacts to a press is
    // the scrim.
    const auto areas = find_all(tree.node(), [](const Node& n) {
      return n.kind == Kind::MouseArea && static_cast<const ui::detail::MouseAreaNode&>(n).on_press;
    });
    ASSERT_FALSE(areas.empty());
    const auto& scrim = static_cast<const ui::detail::MouseAreaNode&>(*areas.back());
    EXPECT_EQ(debug_of(scrim.on_press), "CloseDialog");
    EXPECT_EQ(look(*scrim.children.at(0)).background, ui::black.with_alpha(0.55f));
  }
  // The last case leaves its dialog open, so this window has both the desk and a dialog.
  EXPECT_NE(ui::inspect::find_id(window().node(), "monitors"), nullptr);  // the desk stays under it
}

// active_style returns a function of theme and status. When active it ignores the status, so even
// a disabled button stays lit. When inactive, hovering picks the strong shade, pressing keeps the
// base shade, and disabled halves the alpha of both background and text.
TEST(Pieces, ActiveStyleLightsInEveryStateAndFadesInactiveDisabled) {
  const ui::Theme& theme = ui::zelvan_theme();
  const auto on = pieces::active_style(pieces::blue, true);
  for (auto status : {ui::ButtonStatus::Active, ui::ButtonStatus::Hovered, ui::ButtonStatus::Disabled}) {
    EXPECT_EQ(on(theme, status).background, pieces::blue);
    EXPECT_EQ(on(theme, status).text_color, ui::white);
  }
  const auto off = pieces::active_style(pieces::blue, false);
  const ui::Shades& secondary = theme.extended.secondary;
  EXPECT_EQ(off(theme, ui::ButtonStatus::Active).background, secondary.base.color);
  EXPECT_EQ(off(theme, ui::ButtonStatus::Pressed).background, secondary.base.color);
  EXPECT_EQ(off(theme, ui::ButtonStatus::Hovered).background, secondary.strong.color);
  EXPECT_EQ(off(theme, ui::ButtonStatus::Disabled).background, secondary.base.color.scale_alpha(0.5f));
  EXPECT_EQ(off(theme, ui::ButtonStatus::Disabled).text_color, secondary.base.text.scale_alpha(0.5f));
  EXPECT_EQ(off(theme, ui::ButtonStatus::Active).border.radius, 2.0f);
}

// Three tabs are built while Outputs is the shown one. All get the same label, so only the colour
// and the message tell them apart.
TEST(Pieces, ExactlyTheShownTabIsLit) {
  std::vector<El> tabs;
  for (auto tab : {SettingsTab::Video, SettingsTab::Outputs, SettingsTab::Remote})
    tabs.push_back(dialogs::tab_button(tab, SettingsTab::Outputs, "studio.settings.title",
                                       Message::SettingsTabChosen{tab}));
  // Counts the lit tabs, as each comparison adds 0 or 1. The count proves there is just one, and
  // the check on tabs[1] proves it is the right one.
  int lit = 0;
  for (const El& tab : tabs)
    lit += look(static_cast<const ui::detail::ButtonNode&>(tab.node())).background == pieces::blue;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(look(static_cast<const ui::detail::ButtonNode&>(tabs[1].node())).background, pieces::blue);
  // An unlit tab still sends its own tab, not the shown one.
  EXPECT_EQ(pressed(tabs[2], "Settings"), "SettingsTabChosen(Remote)");
}

}  // namespace
}  // namespace zelvan::studio::testing
