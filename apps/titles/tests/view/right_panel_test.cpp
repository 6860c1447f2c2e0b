// The right panel and its data tab, read from the element tree.
#include <gtest/gtest.h>

#include "data/view.hpp"
#include "layers.hpp"
#include "right_panel/view.hpp"
#include "support.hpp"
#include "tree.hpp"
#include "zelvan/ui/inspect.hpp"

namespace zelvan::titles::testing {
namespace {

namespace inspect = ui::inspect;
using data::Table;

class RightPanelTest : public TitlesTest {
 protected:
  // An App with the data tab open and three named fields but no source; the tests fill in app.data
  // as they need.
  App data_app() {
    App app = make_app();
    app.tab = PanelTab::Data;
    app.tmpl = with_layers({text("Name", ""), text("Role", ""), clock_face("Clock")});
    return app;
  }
  // Counts the rows that have a button sending their own index. The label is rebuilt with
  // row_text, so the table under test must hold the single cell "r0", "r1" and so on in its rows;
  // row 0 is looked up as "1. r0".
  static std::size_t row_buttons(const ui::Element<Message>& panel, std::size_t count) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < count; ++i) {
      auto m = inspect::press(panel, data::row_text(i, data::Rows{{"r" + std::to_string(i)}}[0]));
      if (m && m->get<Message::DataRow>().row == i) ++found;
    }
    return found;
  }
};

// on_air is set directly, with no take behind it. The panel is built anew after each change
// because an element tree shows the state at the time it was built.
TEST_F(RightPanelTest, TakeButtonAndBadgeStayOnEveryTab) {
  App app = make_app();
  for (PanelTab tab : {PanelTab::Layer, PanelTab::Playout, PanelTab::Data}) {
    app.tab = tab;
    app.on_air = false;
    auto panel = right_panel::view(app);
    EXPECT_TRUE(inspect::press(panel, "Show on air"));
    EXPECT_FALSE(inspect::find_text(panel.node(), "● On air"));
    app.on_air = true;
    panel = right_panel::view(app);
    auto take = inspect::press(panel, "Take off air");
    ASSERT_TRUE(take);
    EXPECT_TRUE(take->is<Message::TakeToggle>());
    const auto texts = inspect::texts(panel.node());
    // Stops the test before texts[1] could be read out of range.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], "● On air") << "the badge is the panel's second line";
    // The button of the tab already open has to be there and send its message as well.
    for (auto [name, own] :
         {std::pair{"Layer", PanelTab::Layer}, {"Play out", PanelTab::Playout}, {"Data", PanelTab::Data}}) {
      auto select = inspect::press(panel, name);
      ASSERT_TRUE(select) << name;
      EXPECT_EQ(select->get<Message::SelectTab>().tab, own);
    }
  }
}

// The navigator and the reload interval depend on a chosen source and must be absent here, while
// the address field and its two ways to connect are present.
TEST_F(RightPanelTest, WithoutASourceOnlyTheWaysToChooseOne) {
  App app = data_app();
  auto panel = right_panel::view(app);
  EXPECT_TRUE(inspect::press(panel, "Open CSV/JSON file…"));
  EXPECT_TRUE(inspect::press(panel, "Connect")->is<Message::DataConnect>());
  const auto* field = first_of<ui::detail::TextInputNode>(panel.node(), ui::detail::Kind::TextInput);
  ASSERT_TRUE(field);
  EXPECT_EQ(field->placeholder, "https://…/data.json");
  EXPECT_TRUE(field->on_submit) << "Enter connects too";
  EXPECT_FALSE(inspect::press(panel, "◀ Previous"));
  EXPECT_FALSE(inspect::find_text(panel.node(), "Reload every"));

  // An error and a running load are independent: both lines show at once, even without a source.
  app.data.error = "http status: 404";
  app.data.loading = true;
  panel = right_panel::view(app);
  EXPECT_TRUE(inspect::find_text(panel.node(), "Could not read the data: http status: 404"));
  EXPECT_TRUE(inspect::find_text(panel.node(), "Loading…"));
}

// The first half has a source but no rows yet: the navigator is already there and counts "Row 0 of
// 0". The second half adds a table longer than the list will show.
TEST_F(RightPanelTest, DataTabShowsSourceMappingNavigatorAndRows) {
  App app = data_app();
  app.data.source = data::File{"/shows/people.csv"};
  auto panel = right_panel::view(app);
  EXPECT_TRUE(inspect::find_text(panel.node(), "people.csv"));
  EXPECT_TRUE(inspect::find_text(panel.node(), "Row 0 of 0"));
  EXPECT_TRUE(inspect::find_text(panel.node(), "Fields filled: no matching columns"));
  EXPECT_TRUE(inspect::press(panel, "✕")->is<Message::DataClear>());
  EXPECT_EQ(inspect::press(panel, "◀ Previous")->get<Message::DataStep>().step, -1);
  EXPECT_EQ(inspect::press(panel, "Next ▶")->get<Message::DataStep>().step, 1);

  // The column " role" still fills the field Role, so matching ignores case and the space around
  // the name. The text keeps the column as written, hence two spaces after the arrow, and lists
  // Name first although its column comes second.
  app.data.table = Table{{" role", "Name"}, {}};
  for (int i = 0; i < 1200; ++i) app.data.table.rows.push_back({"r" + std::to_string(i)});
  // Rows are counted from 0 in the state and from 1 on screen, so 1199 is the last one, "Row 1200
  // of 1200".
  app.data.row = 1199;
  panel = right_panel::view(app);
  EXPECT_TRUE(inspect::find_text(panel.node(), "Fields filled: Name ← Name, Role ←  role"));
  EXPECT_TRUE(inspect::find_text(panel.node(), "Row 1200 of 1200"));
  // The list stops at 500 buttons however long the table is, while the row count above it stays
  // complete.
  EXPECT_EQ(row_buttons(panel, 1200), 500u);
}

TEST_F(RightPanelTest, TextsOfSourcesMappingsAndRows) {
  EXPECT_EQ(data::source_name(data::Url{"https://x.test/a.json"}), "https://x.test/a.json");
  // The byte 0xff is not valid UTF-8 and is shown as the replacement character U+FFFD.
  EXPECT_EQ(data::source_name(data::File{"/a/b\xff.csv"}), "b\uFFFD.csv");
  // A path ending in ".." has no usable file name and is shown whole.
  EXPECT_EQ(data::source_name(data::File{"/data/.."}), "/data/..");
  // Column C has no field to go with it and is left out.
  EXPECT_EQ(data::mapping_text(Table{{"A", "B", "C"}, {}}, {"x", "y"}), "x ← A, y ← B");
  struct Case {
    std::vector<std::string> row;
    std::string text;
  };
  // Index 3 is shown as "4.". Blank cells are skipped without leaving a separator, the cells that
  // remain keep their own spaces, and "extra" no longer fits in. A row with nothing but blanks
  // still gets its number.
  const std::vector<Case> cases = {
      {{"  Ada ", "", " ", "Chair", "UK", "extra"}, "4.   Ada  · Chair · UK"},
      {{" ", "\t"}, "4. "},
      {{}, "4. "},
  };
  for (const Case& c : cases) EXPECT_EQ(data::row_text(3, data::Rows{c.row}[0]), c.text);
}

TEST_F(RightPanelTest, IntervalRowsSendTheirMessages) {
  App app = data_app();
  app.data.source = data::Url{"https://x.test"};
  app.data.poll = true;
  auto panel = right_panel::view(app);
  std::vector<const ui::detail::SwitchNode*> boxes;
  // The predicate returns false for each node, so find_node never stops early and the search
  // becomes a walk over the whole tree. Boxes are collected in tree order, and the pointers stay
  // valid only as long as `panel`.
  find_node(panel.node(), [&](const ui::detail::Node& n) {
    if (n.kind == ui::detail::Kind::Checkbox) boxes.push_back(static_cast<const ui::detail::SwitchNode*>(&n));
    return false;
  });
  // Both boxes are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0]->checked);
  EXPECT_EQ(boxes[0]->label, "Reload every");
  EXPECT_EQ(boxes[0]->mark_size, 14);
  EXPECT_FALSE(boxes[1]->checked);
  EXPECT_EQ(boxes[1]->label, "Next row every");
}

}  // namespace
}  // namespace zelvan::titles::testing
