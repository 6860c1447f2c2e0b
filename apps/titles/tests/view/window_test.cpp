// The main window's tree: what each control shows and sends, and when it is enabled.
#include <gtest/gtest.h>

#include "editor/view.hpp"
#include "layers.hpp"
#include "ops/notify.hpp"
#include "support.hpp"
#include "tree.hpp"
#include "window/view.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {
namespace {

using ui::detail::Kind;

class WindowTest : public TitlesTest {};

// The factor is multiplied by 100 and rounded to the nearest whole number: 0.3333 gives 33%, and
// 0.255, at about 25.5, goes up to 26%.
TEST_F(WindowTest, ZoomLabelIsTheRoundedPercentage) {
  const std::vector<std::pair<float, const char*>> cases = {
      {0.8f, "80%"}, {1.25f, "125%"}, {1.0f, "100%"}, {0.3333f, "33%"}, {8, "800%"}, {0.255f, "26%"}};
  for (const auto& [zoom, text] : cases) EXPECT_EQ(editor::zoom_text(zoom), text);
  App app = make_app();
  update(app, Message::Zoom{0.8f});
  EXPECT_TRUE(ui::inspect::find_text(titles::view(app).node(), "80%"));
}

// press gives nothing for a button that cannot be pressed, which is how the test sees that a
// control is disabled.
TEST_F(WindowTest, AlignAndDuplicateNeedASelection) {
  App app = make_app();
  const char* glyphs[] = {"⇤", "↔", "⇥", "⤒", "↕", "⤓"};
  auto view = titles::view(app);
  for (const char* g : glyphs) EXPECT_FALSE(ui::inspect::press(view, g)) << g;
  EXPECT_FALSE(ui::inspect::press(view, "Duplicate"));

  app.selected = app.tmpl.layers.size();  // out of range counts as none
  view = titles::view(app);
  EXPECT_FALSE(ui::inspect::press(view, "Duplicate"));

  app.selected = 0;
  view = titles::view(app);
  // The position in `glyphs` is the number the message must carry, "⇤" for 0 up to "⤓" for 5, so
  // the order of that array matters.
  for (std::uint8_t i = 0; i < 6; ++i) {
    auto sent = ui::inspect::press(view, glyphs[i]);
    ASSERT_TRUE(sent) << glyphs[i];
    EXPECT_EQ(sent->get<Message::Align>().to, i);
  }
  EXPECT_TRUE(ui::inspect::press(view, "Duplicate"));
}

// Layers are stored bottom first and listed in reverse. The row and its inner buttons still have
// to send the index in app.tmpl.layers, which is 1 for the middle layer.
TEST_F(WindowTest, LayersAreListedTopmostFirstAndInnerButtonsSendTheirOwnMessage) {
  App app = make_app();
  auto a = text("", "a"), b = text("", "b"), c = clock_face("");
  a.name = "Bottom";
  b.name = "Middle";
  b.visible = false;
  c.name = "Top";
  app.tmpl = with_layers({a, b, c});
  app.selected = 1;
  const auto view = titles::view(app);
  std::vector<std::string> names;
  // The tree holds many other texts; only the three layer names are kept, in the order they
  // appear.
  for (const auto& t : ui::inspect::texts(view.node()))
    if (t == "Bottom" || t == "Middle" || t == "Top") names.push_back(t);
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "Middle", "Bottom"}));

  auto row = ui::inspect::press(view, "Middle");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->get<Message::Select>().layer, 1u);
  // The row is itself a button with smaller buttons inside, so its name leads to the row and a
  // glyph searched within it leads to an inner button.
  const auto* middle = button_with(view.node(), "Middle");
  ASSERT_TRUE(middle);
  auto inner = [&](std::string_view glyph) {
    const auto* b = button_with(*middle, glyph);
    // take consumes the message it is given, so it gets a copy and the button in the tree keeps
    // its own.
    return b ? std::optional(ui::detail::take<Message>(ui::AnyMessage(b->on_press))) : std::nullopt;
  };
  EXPECT_EQ(inner("–")->get<Message::ToggleVisible>().layer, 1u) << "hidden shows the dash";
  EXPECT_EQ(inner("↑")->get<Message::RaiseLayer>().layer, 1u);
  EXPECT_EQ(inner("↓")->get<Message::LowerLayer>().layer, 1u);
  EXPECT_EQ(inner("✕")->get<Message::DeleteLayer>().layer, 1u);
  // The row marks its kind of layer, "T" for text and "◷" for a clock; the eye stands where a
  // hidden layer has the dash.
  EXPECT_TRUE(shows_text(*middle, "T"));
  EXPECT_TRUE(shows_text(*button_with(view.node(), "Top"), "◷"));
  EXPECT_TRUE(shows_text(*button_with(view.node(), "Top"), "👁"));
}

TEST_F(WindowTest, NotificationLineKeepsItsHeightAndExportWaitsForTheRunningOne) {
  App app = make_app();
  // Finds the line by its height of 16, since an empty line has no text to search for. Another
  // text of that height placed earlier in the tree would be found instead.
  auto line = [&](const pieces::El& v) {
    return static_cast<const ui::detail::TextNode*>(find_node(
        v.node(), [](const Node& n) { return n.kind == Kind::Text && n.height == ui::Length(16); }));
  };
  auto view = titles::view(app);
  // The line exists even without a notification, so the rest of the window does not move when one
  // appears.
  ASSERT_TRUE(line(view));
  EXPECT_EQ(line(view)->content, "");
  notification::notify(app, "Saved to /tmp/x.zvtitle");
  // A running animation export blocks only a second one; the single PNG stays available.
  app.exporting = true;
  view = titles::view(app);
  EXPECT_EQ(line(view)->content, "Saved to /tmp/x.zvtitle");
  EXPECT_EQ(line(view)->size, 12);
  EXPECT_EQ(line(view)->color, ui::Color::hex(0x22B45A));
  EXPECT_FALSE(ui::inspect::press(view, "Export animation (PNG frames)"));
  EXPECT_TRUE(ui::inspect::press(view, "Export PNG"));
}

// Goes through the states of the list in turn: loading with nothing to show, loaded but empty with
// the folder named, and filled.
TEST_F(WindowTest, LibraryBodyShowsLoadingEmptyAndBrokenEntries) {
  App app = make_app();
  app.library_shown = true;
  app.library_loading = true;
  EXPECT_TRUE(ui::inspect::find_text(titles::view(app).node(), "Loading…"));
  app.library_loading = false;
  EXPECT_TRUE(ui::inspect::find_text(titles::view(app).node(), i18n::t("titles.library_empty")));
  EXPECT_TRUE(
      ui::inspect::find_text(titles::view(app).node(), (root() / "Documents" / "zelvan Titles").string()));

  // The good entry carries a thumbnail of 240 × 135 pixels at 4 bytes each, 129600 bytes; the
  // entry without one is listed as a file that cannot be opened.
  update(app,
         Message::LibraryScanned{{{"/lib/good.zvtitle", "good", std::vector<std::uint8_t>(240 * 135 * 4, 9)},
                                  {"/lib/bad.zvtitle", "bad", std::nullopt}}});
  app.library_loading = true;  // a rescan keeps showing the list
  // Another spelling of the bad entry's path. Pressing the entry must still send the path as the
  // scan listed it.
  app.path = "/lib/./bad.zvtitle";
  const auto view = titles::view(app);
  EXPECT_FALSE(ui::inspect::find_text(view.node(), "Loading…"));
  const auto* bad = button_with(view.node(), "bad");
  ASSERT_TRUE(bad);
  EXPECT_TRUE(shows_text(*bad, "Cannot be opened"));
  auto opened = ui::inspect::press(view, "bad");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->get<Message::OpenPath>().file, "/lib/bad.zvtitle");
  EXPECT_TRUE(first_of<ui::detail::ImageNode>(*button_with(view.node(), "good"), Kind::Image));
}

// Texts are read in tree order, so a reversed row shows up as Save before Open.
TEST_F(WindowTest, RightToLeftReversesTheRows) {
  App app = make_app();
  // The view and the translations are both looked up on each call, so the same lambda works before
  // and after the language changes. TearDown puts English back.
  auto order = [&] {
    std::vector<std::string> out;
    for (const auto& t : ui::inspect::texts(titles::view(app).node()))
      if (t == "Open" || t == "Save" || t == i18n::t("titles.open") || t == i18n::t("titles.save"))
        out.push_back(t);
    return out;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"Open", "Save"}));
  i18n::set_language("he");
  EXPECT_EQ(order(), (std::vector<std::string>{i18n::t("titles.save"), i18n::t("titles.open")}));
}

}  // namespace
}  // namespace zelvan::titles::testing
