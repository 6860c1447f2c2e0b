// The shared pieces of both programs' windows: top bar, direction-following rows, panels and
// the language menu, as element trees, as widgets, and in a running demo window.
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTextLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

#include "surface.hpp"
#include "text.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"
#include "zelvan/ui/file_dialog.hpp"
#include "zelvan/ui/inspect.hpp"
#include "zelvan/ui/language_menu.hpp"
#include "zelvan/ui/runtime.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using LM = LanguageMessage;

std::string debug_text(const LM& message) {
  std::ostringstream out;
  out << message;
  return out.str();
}

// Surface messages name the menu message they carry by its debug form.
Msg wrap(const LM& message) { return Msg{debug_text(message)}; }

// A window as both programs build theirs: the top bar, panels in a direction-following row,
// and the menu over it all.
template <class M, class Wrap>
Element<M> demo_window(const LanguageMenu& menu, Wrap wrap) {
  auto panel_of = [](std::string title, std::string body) {
    return container<M>(column<M>(text(std::move(title)).size(16), horizontal_rule(9),
                                  text(std::move(body)).size(13))
                            .spacing(6))
        .padding(10)
        .width(Fill)
        .height(Fill)
        .style(panel);
  };
  Element<M> bar = top_bar<M>("(" + i18n::t("studio.product") + ")", text("00:12:34").size(13).id("extra"),
                              menu.button().id("language-button").map(wrap));
  Element<M> body = dir_row<M>(panel_of(i18n::t("studio.preview"), "Camera 1"),
                               panel_of(i18n::t("studio.program"), "Camera 2"))
                        .spacing(10)
                        .padding(10)
                        .height(Fill);
  return menu.overlay(column<M>(std::move(bar), std::move(body)).width(Fill).height(Fill), wrap);
}

// A menu for "zelvan-studio" in a temporary home, interface in English.
class LanguageMenuTest : public zelvan::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    i18n::set_language("en");
  }
  void TearDown() override {
    i18n::set_language("en");
    TempEnv::TearDown();
  }
  LanguageMenu menu{.app = "zelvan-studio"};
};

// ---- Messages and update

TEST(LanguageMessage, DebugFormNamesTheVariant) {
  EXPECT_EQ(debug_text(LM::Toggle{}), "Toggle");
  EXPECT_EQ(debug_text(LM::Close{}), "Close");
  EXPECT_EQ(debug_text(LM::Query{"say \"hi\""}), R"(Query("say \"hi\""))");
  EXPECT_EQ(debug_text(LM::Pick{"zh-TW"}), R"(Pick("zh-TW"))");
}

// Runs a task's work and records what it asked of the interface.
class RecordingServices final : public detail::Services {
 public:
  void spawn(std::string, detail::Job job, detail::Sink sink) override {
    ++jobs;
    sink(job());
  }
  void choose_files(const file_dialog::Request&, std::function<void(file_dialog::Paths)>) override {
    other = true;
  }
  void open_window(WindowId, const WindowSettings&) override { other = true; }
  void close_window(WindowId) override { other = true; }
  void set_window_mode(WindowId, WindowMode) override { other = true; }
  void gain_focus(WindowId) override { other = true; }
  void resize_window(WindowId, Size) override { other = true; }
  void write_clipboard(const std::string&) override { other = true; }
  std::optional<std::string> read_clipboard() override {
    other = true;
    return std::nullopt;
  }
  void focus(const std::string& element_id) override { focused.push_back(element_id); }
  void exit() override { other = true; }

  std::vector<std::string> focused;
  int jobs = 0;
  bool other = false;
};

RecordingServices run(Task<LM> task) {
  RecordingServices services;
  for (auto& op : task.ops)
    op(services, [](AnyMessage m) {
      if (m) ADD_FAILURE() << "the task sent a message";
    });
  EXPECT_FALSE(services.other);
  return services;
}

std::vector<std::string> focused_by(Task<LM> task) { return run(std::move(task)).focused; }

TEST_F(LanguageMenuTest, ToggleOpensWithAnEmptyQueryAndFocusesTheSearchBox) {
  EXPECT_THAT(focused_by(menu.update(LM::Toggle{})), ElementsAre("zelvan-language-search"));
  EXPECT_TRUE(menu.open);
  EXPECT_TRUE(menu.update(LM::Query{"port"}).empty());
  EXPECT_EQ(menu.query, "port");

  // Closing by Toggle clears the query and asks for nothing.
  EXPECT_TRUE(menu.update(LM::Toggle{}).empty());
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.query, "");

  // Close keeps the query until the next Toggle, which opens, clears and focuses again.
  menu.update(LM::Toggle{});
  menu.update(LM::Query{"de"});
  EXPECT_TRUE(menu.update(LM::Close{}).empty());
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(menu.query, "de");
  EXPECT_THAT(focused_by(menu.update(LM::Toggle{})), ElementsAre("zelvan-language-search"));
  EXPECT_EQ(menu.query, "");
}

TEST_F(LanguageMenuTest, PickSwitchesClosesAndLeavesTheSaveUnderTheAppToItsTask) {
  menu.update(LM::Toggle{});
  Task<LM> save = menu.update(LM::Pick{"pt"});
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(i18n::current_language().code, "pt");
  const auto choice = config_dir() / "zelvan" / "zelvan-studio.lang";
  EXPECT_FALSE(std::filesystem::exists(choice));  // update itself writes nothing
  EXPECT_EQ(run(std::move(save)).jobs, 1);        // in the background
  EXPECT_EQ(read(choice).find("pt"), 0u);
  EXPECT_FALSE(std::filesystem::exists(config_dir() / "zelvan" / "zelvan-titles.lang"));
}

TEST_F(LanguageMenuTest, PickThatCannotBeSavedStillSwitchesAndCloses) {
  // The configuration "folder" is a file, so the choice cannot be written.
  env().set("XDG_CONFIG_HOME", write("not-a-folder", "x").string());
  menu.update(LM::Toggle{});
  run(menu.update(LM::Pick{"he"}));
  EXPECT_FALSE(menu.open);
  EXPECT_EQ(i18n::current_language().code, "he");
}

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

// ---- Widgets

class LanguageMenuWidgets : public LanguageMenuTest {
 protected:
  void show() {
    surface.show(demo_window<Msg>(menu, wrap));
    surface.root.show();
  }
  void click(QPoint at) { QTest::mouseClick(surface.root.windowHandle(), Qt::LeftButton, {}, at); }

  Surface surface{1000, 700};
};

TEST_F(LanguageMenuWidgets, CardSitsOnTheLanguageButtonsSideAndKeepsItsSizeWhenNothingMatches) {
  menu.update(LM::Toggle{});
  show();
  QRect card = surface.on_root(language_card_id);
  QRect button = surface.on_root("language-button");
  EXPECT_EQ(card.width(), 320);
  EXPECT_EQ(card.top(), 48);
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
  click(QPoint(200, 400));
  EXPECT_THAT(surface.sent, ElementsAre(Msg{"Close"}));
  EXPECT_EQ(i18n::current_language().code, "en");
}

// ---- Fonts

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
  EXPECT_THAT(missing, IsEmpty());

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
      QString::fromStdString((zelvan::testing::review_output_dir() / "ui-native-names.png").string()), "PNG"));
}

// ---- The demo window running

TEST_F(LanguageMenuTest, DemoWindowOpensTheMenuFocusedAndIsGrabbedInEnglishAndHebrew) {
  Application<LanguageMenu, LM> app([] { return std::pair{LanguageMenu{.app = "zelvan-studio"}, Task<LM>::none()}; },
                                    [](LanguageMenu& m, LM message) { return m.update(std::move(message)); },
                                    [](const LanguageMenu& m, WindowId) {
                                      return demo_window<LM>(m, [](LM message) { return message; });
                                    });
  app.window({.size = {1000, 700}});
  app.start();
  QWidget* window = app.runtime().window_widget(app.runtime().windows().front());
  auto grab = [&](const std::string& name) {
    QImage shot = window->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString((zelvan::testing::review_output_dir() / name).string()), "PNG"));
    return shot;
  };
  const QColor panel_colour(0x1E, 0x21, 0x28);

  app.sender().send(LM::Toggle{});
  app.runtime().drain();
  ASSERT_TRUE(app.state().open);
  auto* search = qobject_cast<QLineEdit*>(window->focusWidget());
  ASSERT_NE(search, nullptr);
  QImage english = grab("ui-language-menu-en.png");
  EXPECT_EQ(english.pixelColor(1000 - 12 - 160, 52), panel_colour);  // the card, at the right
  EXPECT_NE(english.pixelColor(12 + 160, 52), panel_colour);

  QTest::keyClicks(search, "port");
  app.runtime().drain();
  EXPECT_EQ(app.state().query, "port");
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(200, 400));
  app.runtime().drain();
  EXPECT_FALSE(app.state().open);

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
