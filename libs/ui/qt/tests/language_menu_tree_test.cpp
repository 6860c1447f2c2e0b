// The language menu's element trees, and the shared pieces of both programs' windows around
// it: top bar, direction-following rows and panels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "language_menu_demo.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ---- The overlay as an element tree

const detail::Node* find_kind(const detail::Node& node, detail::Kind kind) {
  if (node.kind == kind) return &node;
  for (const auto& child : node.children)
    if (const auto* found = find_kind(*child, kind)) return found;
  return nullptr;
}

// The codes of the languages listed in the open menu, in order.
std::vector<std::string> listed_codes(const detail::Node& root) {
  const detail::Node* scroll = find_kind(root, detail::Kind::Scrollable);
  EXPECT_NE(scroll, nullptr);
  std::vector<std::string> codes;
  if (!scroll) return codes;
  for (const auto& entry : scroll->children.front()->children) {
    std::vector<std::string> texts = inspect::texts(*entry);  // native name, code
    codes.push_back(texts.at(1));
  }
  return codes;
}

TEST_F(LanguageMenuTest, SearchKeepsNamesContainingAndCodesBeginningWithTheQuery) {
  struct Case {
    std::string query;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases{
      {"port", {"pt"}},
      {"PT", {"pt"}},  // the code "pt"; no native name contains "pt"
      {"zh-t", {"zh-TW"}},
      {"ZH", {"zh-CN", "zh-TW"}},
      {"cn", {}},  // a code matches only from its beginning
      {"ma", {"ay", "bm", "hu", "mai", "mg", "mt", "so"}},  // names and one code, in list order
      {"MNI", {"mni-Mtei"}},
      // Full Unicode lower-casing of Latin, Greek, Cyrillic and precomposed Vietnamese.
      {"ČEŠTINA", {"cs"}},
      {"ΕΛΛΗΝΙΚΆ", {"el"}},
      {"РУССКИЙ", {"ru"}},
      {"TIẾNG", {"vi"}},
      {"中文", {"zh-CN", "zh-TW"}},
      {"xyz", {}},
  };
  menu.open = true;
  for (const Case& c : cases) {
    menu.query = c.query;
    Element<LM> view = menu.overlay(Element<LM>(text("base")), [](LM m) { return m; });
    EXPECT_THAT(listed_codes(view.node()), ElementsAreArray(c.codes)) << "query " << c.query;
  }
}

TEST_F(LanguageMenuTest, AnEmptyQueryListsEveryLanguageInListOrder) {
  menu.open = true;
  Element<LM> view = menu.overlay(Element<LM>(text("base")), [](LM m) { return m; });
  std::vector<std::string> all;
  for (const i18n::Language& l : i18n::languages()) all.emplace_back(l.code);
  EXPECT_THAT(listed_codes(view.node()), ElementsAreArray(all));
}

TEST_F(LanguageMenuTest, AClosedMenuLeavesTheBaseUnchanged) {
  Element<Msg> base = text("base");
  const detail::Node* base_node = &base.node();
  Element<Msg> view = menu.overlay(std::move(base), wrap);
  EXPECT_EQ(&view.node(), base_node);
}

TEST_F(LanguageMenuTest, OpenMenuStacksBaseBackdropAndCardWhoseEntriesPickTheirCode) {
  menu.update(LM::Toggle{});
  menu.query = "p";
  Element<Msg> view = demo_window<Msg>(menu, wrap);
  ASSERT_EQ(view.node().kind, detail::Kind::Stack);
  ASSERT_EQ(view.node().children.size(), 3u);
  EXPECT_NE(inspect::find_id(*view.node().children[0], "language-button"), nullptr);

  const detail::Node& card_layer = *view.node().children[2];
  EXPECT_NE(inspect::find_text(card_layer, "Language"), nullptr);
  const auto* search = static_cast<const detail::TextInputNode*>(inspect::find_id(card_layer, language_search_id));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->placeholder, "Search language…");
  EXPECT_EQ(search->value, "p");
  EXPECT_EQ(*static_cast<const LM*>(search->on_input("por").get()), LM(LM::Query{"por"}));  // mapped above

  EXPECT_EQ(inspect::press(view, "Português"), Msg{R"(Pick("pt"))"});
  EXPECT_EQ(inspect::press(view, "Español"), Msg{R"(Pick("es"))"});
  EXPECT_EQ(inspect::press(view, "English"), Msg{"Toggle"});  // the bar's button, not listed

  // The current language is the one entry in the primary look.
  const Theme& theme = zelvan_theme();
  const auto* list = find_kind(card_layer, detail::Kind::Scrollable)->children.front().get();
  for (const auto& entry : list->children) {
    const auto& button = static_cast<const detail::ButtonNode&>(*find_kind(*entry, detail::Kind::Button));
    bool current = inspect::find_text(button, "en") != nullptr;
    EXPECT_EQ(button.style(theme, ButtonStatus::Active),
              current ? button_style::primary(theme, ButtonStatus::Active)
                      : button_style::text(theme, ButtonStatus::Active))
        << inspect::texts(button).front();
  }
}

// ---- Top bar, rows and panels

TEST_F(LanguageMenuTest, TopBarAndDirRowsFollowTheWritingDirection) {
  Element<Msg> english = demo_window<Msg>(menu, wrap);
  EXPECT_THAT(inspect::texts(english.node()),
              ElementsAre("Zelvan", "(Studio)", "00:12:34", "🌐", "English", "▾", "Preview", "Camera 1",
                          "Program", "Camera 2"));
  i18n::set_language("he");
  Element<Msg> hebrew = demo_window<Msg>(menu, wrap);
  EXPECT_THAT(inspect::texts(hebrew.node()),
              ElementsAre("🌐", "עברית", "▾", "00:12:34", "Zelvan", "(סטודיו)", i18n::t("studio.program"),
                          "Camera 2", i18n::t("studio.preview"), "Camera 1"));
}

TEST(SharedPieces, PanelIsTheDarkBoxWithTheStrongShadeBorder) {
  const Theme& theme = zelvan_theme();
  ContainerStyle style = panel(theme);
  EXPECT_EQ(style.background, Color::hex(0x1E2128));
  EXPECT_EQ(style.border, (Border{deviate(theme.palette.background, 0.15f), 1, 6}));
  EXPECT_EQ(style.text_color, std::nullopt);
}

}  // namespace
}  // namespace zelvan::ui::testing
