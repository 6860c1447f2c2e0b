// Input controls, tooltips, mouse areas and wrapping rows, driven the way a user drives them.
#include <QLineEdit>
#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>

#include "surface.hpp"
#include "user_input.hpp"
#include "widgets/pick_list_widget.hpp"
#include "widgets/tooltip_widget.hpp"
#include "zelvan/ui/controls.hpp"

namespace zelvan::ui::testing {
namespace {

int hundredths(float v) { return int(std::lround(v * 100)); }

// A horizontal slider 200 wide over 0..1 in tenths, or a vertical one 200 high.
El volume(float value, bool vertical) {
  auto s = slider<Msg>(0, 1, value, [](float v) { return Msg{"move", hundredths(v)}; })
               .step(0.1f)
               .on_release(Msg{"release"})
               .id("slider");
  if (vertical) return std::move(s.vertical().height(200));
  return std::move(s.width(200));
}

TEST(Controls, SliderDragsSendEachNewSteppedValueAndOneRelease) {
  // The handle's centre runs from 7 to 193: 18.6 pixels per tenth.
  struct Case {
    bool vertical;
    std::vector<int> along;  // press at the first position, moves to the others, then release
    Msgs expected;
  };
  const Case cases[] = {
      {false, {7, 100, 101, 103, 300}, {{"move", 50}, {"move", 100}, {"release"}}},
      {false, {8, 9}, {{"release"}}},  // still at the model's value: nothing to send
      {false, {-50, 26}, {{"move", 10}, {"release"}}},
      {true, {193, 100, 7}, {{"move", 50}, {"move", 100}, {"release"}}},
  };
  for (const Case& c : cases) {
    Surface s(300, 300);
    s.root.show();
    s.show(column<Msg>(volume(0, c.vertical)));
    QWidget* w = s.widget("slider");
    auto at = [&](int along) {
      return c.vertical ? QPoint(w->width() / 2, along) : QPoint(along, w->height() / 2);
    };
    mouse_press(w, Qt::LeftButton, {}, at(c.along.front()));
    for (std::size_t i = 1; i < c.along.size(); ++i) mouse_move(w, at(c.along[i]));
    mouse_release(w, Qt::LeftButton, {}, at(c.along.back()));
    EXPECT_EQ(s.sent, c.expected) << "vertical " << c.vertical << ", first " << c.along.front();
  }
}

TEST(Controls, ValuesTheViewSetsAreNeverSentBack) {
  Surface s(300, 100);
  s.root.show();
  s.show(column<Msg>(volume(0.2f, false)));
  s.reconciler.reset_stats();
  s.show(column<Msg>(volume(0.7f, false)));
  s.show(column<Msg>(volume(0.7f, false)));
  EXPECT_TRUE(s.sent.empty());
  EXPECT_EQ(s.reconciler.stats().setter_calls, 1u);  // one repaint for the one change
  // A drag starts from the value now shown: pressing on the handle sends nothing.
  QWidget* w = s.widget("slider");
  QPoint handle(int(std::lround(7 + 0.7 * 186)), 10);
  mouse_press(w, Qt::LeftButton, {}, handle);
  mouse_release(w, Qt::LeftButton, {}, handle);
  EXPECT_EQ(s.sent, (Msgs{{"release"}}));
}

TEST(Controls, CheckboxesAndTogglersSendTheirNewState) {
  Surface s(400, 100);
  s.root.show();
  auto view = [](bool loop, bool remote) {
    return column<Msg>(
        checkbox<Msg>("Loop", loop).on_toggle([](bool on) { return Msg{"loop", on}; }).id("loop"),
        toggler<Msg>("Remote", remote).on_toggle([](bool on) { return Msg{"remote", on}; }).id("remote"),
        checkbox<Msg>("Fixed", true).size(20).id("fixed"));
  };
  s.show(view(false, true));
  mouse_click(s.widget("loop"), Qt::LeftButton);
  mouse_click(s.widget("remote"), Qt::LeftButton);
  mouse_click(s.widget("fixed"), Qt::LeftButton);  // no message: read-only
  s.show(view(true, true));
  mouse_click(s.widget("loop"), Qt::LeftButton);
  EXPECT_EQ(s.sent, (Msgs{{"loop", 1}, {"remote", 0}, {"loop", 0}}));
  EXPECT_GE(s.geometry("fixed").height(), 20);  // the larger box
  EXPECT_GT(s.geometry("remote").width(), s.geometry("loop").width());
}

TEST(Controls, PickListsSendTheChosenOptionsValue) {
  Surface s(400, 300);
  s.root.show();
  std::vector<int> buses{0, 1, 2};
  auto name = [](int bus) { return bus == 0 ? std::string("Master") : "Bus " + std::string(1, char('A' + bus - 1)); };
  auto view = [&](std::optional<int> selected) {
    return column<Msg>(pick_list<Msg>(buses, selected, name, [](int bus) { return Msg{"bus", bus}; })
                           .placeholder("Choose")
                           .id("buses"),
                       pick_list<Msg>({"Master", "Bus A"}, std::optional<std::string>("🎧 Cam 1"),
                                      [](const std::string& s) { return Msg{s}; })
                           .id("solo"));
  };
  s.show(view(std::nullopt));
  auto choose = [&](std::string_view id, int index) {
    auto* list = static_cast<PickListWidget*>(s.widget(id));
    mouse_click(list, Qt::LeftButton);
    QMenu* menu = list->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QAction* action = menu->actions().at(index);
    mouse_click(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  };
  choose("buses", 2);
  s.show(view(2));
  choose("buses", 0);
  choose("solo", 1);  // a selection outside the options still lets any option be chosen
  EXPECT_EQ(s.sent, (Msgs{{"bus", 2}, {"bus", 0}, {"Bus A"}}));
  // Wide enough for the longest text it may show, the unlisted selection included.
  EXPECT_GT(s.geometry("solo").width(), s.geometry("buses").width());
}

TEST(Controls, MouseAreasReportPressesReleasesDoubleClicksAndThePointer) {
  Surface s(300, 300);
  s.root.show();
  s.show(column<Msg>(mouse_area<Msg>(container<Msg>(text("area")).width(100).height(100))
                         .on_press(Msg{"press"})
                         .on_release(Msg{"release"})
                         .on_double_click(Msg{"double"})
                         .on_enter(Msg{"enter"})
                         .on_leave(Msg{"leave"})
                         .id("area"),
                     mouse_area<Msg>(container<Msg>(text("full screen")).width(100).height(100))
                         .on_double_click(Msg{"fullscreen"})
                         .id("window")));
  QWindow* window = s.root.windowHandle();
  mouse_move(window, QPoint(250, 250));  // into the window, beside the areas
  mouse_move(window, QPoint(50, 50));
  mouse_double_click(window, Qt::LeftButton, {}, QPoint(50, 50));
  mouse_move(window, QPoint(50, 150));
  mouse_double_click(window, Qt::LeftButton, {}, QPoint(50, 150));
  mouse_click(window, Qt::LeftButton, {}, QPoint(50, 150));
  EXPECT_EQ(s.sent, (Msgs{{"enter"},
                          {"press"},
                          {"release"},
                          {"press"},  // the second press comes as the double click
                          {"double"},
                          {"release"},
                          {"leave"},
                          {"fullscreen"}}));
}

TEST(Controls, TooltipsShowAtOnceBelowTheirElementAndInsideTheWindow) {
  Surface s(300, 200);
  s.root.show();
  s.show(row<Msg>(horizontal_space(),
                  tooltip<Msg>(button<Msg>(text("S1")).on_press(Msg{"s1"}), "Play the stinger")
                      .gap(4)
                      .id("tip")));
  auto* tip = static_cast<TooltipWidget*>(s.widget("tip"));
  EXPECT_EQ(tip->bubble(), nullptr);
  mouse_move(s.root.windowHandle(), QPoint(5, 150));  // into the window first
  mouse_move(s.root.windowHandle(), tip->geometry().center());
  QWidget* bubble = tip->bubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_EQ(bubble->y(), tip->geometry().bottom() + 1 + 4);
  EXPECT_EQ(bubble->geometry().right(), 299);  // pushed left to stay in the window
  EXPECT_GT(bubble->width(), tip->width());
  mouse_move(s.root.windowHandle(), QPoint(5, 150));
  EXPECT_EQ(tip->bubble(), nullptr);
}

TEST(Controls, WrappingRowsStartANewLineWhereTheNextChildWouldNotFit) {
  Surface s(350, 300);
  auto view = [] {
    std::vector<El> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(block("t" + std::to_string(i), 100, i == 1 ? 40 : 20));
    return wrap<Msg>(std::move(tiles)).spacing(10).line_spacing(5).padding(4).align_y(Align::Center);
  };
  s.show(view());
  // 4 + 100 + 10 + 100 + 10 + 100 + 4 = 328 fits 350; a fourth tile would not.
  const std::pair<const char*, QRect> expected[] = {
      {"t0", QRect(4, 14, 100, 20)}, {"t1", QRect(114, 4, 100, 40)}, {"t2", QRect(224, 14, 100, 20)},
      {"t3", QRect(4, 49, 100, 20)}, {"t4", QRect(114, 49, 100, 20)},
  };
  for (const auto& [id, rect] : expected) EXPECT_EQ(s.geometry(id), rect) << id;
}

TEST(Controls, RightToLeftWrappingRowsFillEachLineFromTheRightEdge) {
  Surface s(350, 300);
  std::vector<El> tiles;
  for (int i = 0; i < 5; ++i) tiles.push_back(block("t" + std::to_string(i), 100, 20));
  s.show(wrap<Msg>(std::move(tiles)).spacing(10).line_spacing(5).padding(4).width(Fill).right_to_left());
  // The same lines as left to right, each mirrored within the 342 pixels inside the padding.
  const std::pair<const char*, QRect> expected[] = {
      {"t0", QRect(246, 4, 100, 20)}, {"t1", QRect(136, 4, 100, 20)}, {"t2", QRect(26, 4, 100, 20)},
      {"t3", QRect(246, 29, 100, 20)}, {"t4", QRect(136, 29, 100, 20)},
  };
  for (const auto& [id, rect] : expected) EXPECT_EQ(s.geometry(id), rect) << id;
}

TEST(Controls, TextInputsMaskAndTakeAFixedWidth) {
  Surface s(400, 100);
  auto view = [](bool secure) {
    return row<Msg>(text_input<Msg>("Stream key", "abc").secure(secure).width(180).id("key"));
  };
  s.show(view(true));
  auto* edit = static_cast<QLineEdit*>(s.widget("key"));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  EXPECT_EQ(edit->parentWidget()->width(), 180);
  s.show(view(false));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

}  // namespace
}  // namespace zelvan::ui::testing
