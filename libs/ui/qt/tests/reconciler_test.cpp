// What the reconciler does to widgets between successive trees.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

#include "surface.hpp"
#include "user_input.hpp"

namespace zelvan::ui::testing {
namespace {

// A tree of some size with every kind of element, parametrised by one label and one count.
El sample(const std::string& label, int rows = 20) {
  auto list = column<Msg>().spacing(4);
  for (int i = 0; i < rows; ++i)
    list.push(row<Msg>(text("row " + std::to_string(i)).size(13), horizontal_space(),
                       button<Msg>(text("go")).on_press(Msg{"go", i}).style(button_style::secondary))
                  .spacing(6));
  return column<Msg>(
             container<Msg>(row<Msg>(text("Zelvan").size(18).color(Color::hex(0x2F7CF6)),
                                     text(label).id("label"))
                                .spacing(6))
                 .padding(Padding(6, 12))
                 .style(ContainerStyle{.background = Color::hex(0x0F1115)})
                 .width(Fill),
             horizontal_rule(1),
             scrollable<Msg>(std::move(list)).height(200).id("list"),
             text_input<Msg>("Search", "").id("search").on_input([](const std::string& t) {
               return Msg{t};
             }))
      .spacing(8)
      .width(Fill);
}

TEST(Reconciler, AnIdenticalTreeCreatesAndChangesNoWidget) {
  Surface s;
  s.show(sample("ready"));
  EXPECT_GT(s.reconciler.stats().created, 40u);
  s.reconciler.reset_stats();
  s.show(sample("ready"));
  const ReconcileStats& st = s.reconciler.stats();
  EXPECT_EQ(st.created, 0u);
  EXPECT_EQ(st.destroyed, 0u);
  EXPECT_EQ(st.setter_calls, 0u);
  EXPECT_EQ(st.layouts, 0u);
}

TEST(Reconciler, AChangedTextChangesThatWidgetAlone) {
  Surface s;
  s.show(sample("ready"));
  QWidget* label = s.widget("label");
  QRect before = s.geometry("list");
  s.reconciler.reset_stats();
  s.show(sample("set"));  // shorter: only the label's own box changes
  const ReconcileStats& st = s.reconciler.stats();
  EXPECT_EQ(st.created, 0u);
  EXPECT_EQ(st.destroyed, 0u);
  EXPECT_EQ(st.setter_calls, 2u);  // the repaint and the new width of the one label
  EXPECT_EQ(s.widget("label"), label);
  EXPECT_EQ(s.geometry("list"), before);
}

TEST(Reconciler, WidgetsKeepScrollOffsetAndFocusAcrossRebuilds) {
  Surface s;
  s.root.show();
  s.show(sample("ready", 60));
  auto* list = s.widget("list");
  ASSERT_NE(list, nullptr);
  QWheelEvent wheel(QPointF(50, 50), list->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -240),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list, &wheel);
  QWidget* content = list->findChildren<QWidget*>().front();
  int offset = content->y();
  ASSERT_LT(offset, 0);
  ASSERT_TRUE(s.reconciler.focus("search"));
  QWidget* input = s.widget("search");
  ASSERT_EQ(s.root.focusWidget(), input);

  for (int i = 0; i < 100; ++i) s.show(sample("tick " + std::to_string(i), 60));

  EXPECT_EQ(s.widget("list"), list);
  EXPECT_EQ(content->y(), offset);
  EXPECT_EQ(s.widget("search"), input);
  EXPECT_EQ(s.root.focusWidget(), input);
}

TEST(Reconciler, TypedTextStaysWhileTheModelKeepsItsValue) {
  Surface s;
  s.root.show();
  auto view = [](const std::string& value) {
    return column<Msg>(text_input<Msg>("", value).id("in").on_input([](const std::string& t) {
      return Msg{t};
    }));
  };
  s.show(view("12"));
  auto* edit = static_cast<QLineEdit*>(s.widget("in"));
  edit->setFocus();
  key_clicks(edit, ".5");
  ASSERT_EQ(s.sent.back(), Msg{"12.5"});
  s.show(view("12"));  // the model refused the edit and kept 12
  EXPECT_EQ(edit->text(), "12.5");
  s.show(view("7"));  // a new value from the model replaces the text
  EXPECT_EQ(edit->text(), "7");
}

TEST(Reconciler, TypingThatStandsForTheNewValueStaysWhileTheFieldHasTheFocus) {
  Surface s;
  s.root.show();
  // The model keeps what is typed and the field shows it rounded, as a coordinate field does.
  auto rounded = [](const std::string& typed) {
    return std::to_string(std::lround(std::strtod(typed.c_str(), nullptr)));
  };
  auto view = [&](const std::string& value) {
    return column<Msg>(text_input<Msg>("", value)
                           .id("x")
                           .on_input([](const std::string& t) { return Msg{t}; })
                           .reads_as([&](const std::string& typed, const std::string& shown) {
                             return rounded(typed) == shown;
                           }),
                       text_input<Msg>("", "").id("other"));
  };
  QApplication::setActiveWindow(&s.root);
  s.show(view("12"));
  auto* x = static_cast<QLineEdit*>(s.widget("x"));
  x->selectAll();
  x->setFocus();
  ASSERT_TRUE(x->hasFocus());
  for (char key : std::string("12.5")) {
    key_clicks(x, QString(QChar(key)));
    s.show(view(rounded(s.sent.back().name)));  // the model follows each edit
  }
  EXPECT_EQ(x->text(), "12.5");
  s.show(view("40"));  // moved elsewhere (a drag): the new value replaces the typing
  EXPECT_EQ(x->text(), "40");
  key_clicks(x, ".4");
  s.show(view(rounded(s.sent.back().name)));
  EXPECT_EQ(x->text(), "40.4");
  s.widget("other")->setFocus();  // leaving the field shows the model's own form
  EXPECT_EQ(x->text(), "40");
  s.show(view("41"));  // a field without the focus always follows
  EXPECT_EQ(x->text(), "41");
}

TEST(Reconciler, TypedLinesStayWhileTheModelKeepsItsValue) {
  Surface s;
  s.root.show();
  auto view = [](const std::string& value) {
    return column<Msg>(text_editor<Msg>("Lines", value).id("lines").on_input([](const std::string& t) {
      return Msg{t};
    }));
  };
  s.show(view("Top"));
  auto* edit = static_cast<QPlainTextEdit*>(s.widget("lines"));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(s.sent.empty());  // the view's own value is never sent back
  EXPECT_EQ(edit->parentWidget()->height(), int(4 * 16 * 1.3f + 10));  // four lines and padding
  edit->setFocus();
  key_click(edit, Qt::Key_Return);
  key_clicks(edit, "Bottom");
  ASSERT_EQ(s.sent.size(), 7u);  // one message per edit
  EXPECT_EQ(s.sent.back(), Msg{"Top\nBottom"});
  s.show(view("Top"));  // the model has not caught up yet
  EXPECT_EQ(edit->toPlainText(), "Top\nBottom");
  s.show(view("New\ntext"));  // a new value from the model replaces the text
  EXPECT_EQ(edit->toPlainText(), "New\ntext");
  EXPECT_EQ(s.sent.size(), 7u);
}

TEST(Reconciler, ARightToLeftRowIsReversedOnce) {
  Surface s(300, 100);
  auto view = [](bool rtl) {
    return row<Msg>(block("first", 100, 10), block("second", 100, 10), block("third", 100, 10))
        .reversed(rtl);
  };
  s.show(view(true));
  EXPECT_EQ(s.geometry("first").left(), 200);
  EXPECT_EQ(s.geometry("second").left(), 100);
  EXPECT_EQ(s.geometry("third").left(), 0);
  // Qt's own mirroring would reverse it a second time; the layer never lets it.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  s.root.setLayoutDirection(Qt::RightToLeft);
  s.show(view(false));
  EXPECT_EQ(s.geometry("first").left(), 0);
  EXPECT_EQ(s.geometry("third").left(), 200);
  QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(Reconciler, ChildrenWithIdsKeepTheirWidgetsWhenSiblingsComeAndGo) {
  Surface s;
  auto view = [](std::vector<int> ids) {
    auto r = row<Msg>();
    for (int id : ids) r.push(text("tile " + std::to_string(id)).id("tile" + std::to_string(id)));
    return r;
  };
  s.show(view({1, 2, 3}));
  QWidget* two = s.widget("tile2");
  QWidget* three = s.widget("tile3");
  s.show(view({2, 3}));
  EXPECT_EQ(s.widget("tile2"), two);
  EXPECT_EQ(s.widget("tile3"), three);
  EXPECT_EQ(s.widget("tile1"), nullptr);
  s.show(view({3, 4, 2}));
  EXPECT_EQ(s.widget("tile2"), two);
  EXPECT_GT(s.geometry("tile2").left(), s.geometry("tile4").left());
}

TEST(Reconciler, AnUpperLayerStaysOnTopWhenTheLowerLayerGetsNewWidgets) {
  Surface s(200, 200);
  auto view = [](int tiles) {
    auto base = column<Msg>();
    for (int i = 0; i < tiles; ++i) base.push(block("tile" + std::to_string(i), Fill, 30));
    return stack<Msg>(container<Msg>(std::move(base)).width(Fill).height(Fill),
                      button<Msg>(space(Fill, Fill)).on_press(Msg{"scrim"}).id("scrim"));
  };
  s.show(view(1));
  s.root.show();
  s.show(view(3));  // new widgets under the scrim
  EXPECT_EQ(s.root.childAt(10, 70), s.widget("scrim"));
}

TEST(Reconciler, ThePointerPassesThroughLayoutOnlyPartsOfAnUpperLayer) {
  // A backdrop under a card placed by a plain container: outside the card the backdrop
  // takes the press; over the card (an opaque container) nothing below does.
  Surface s(400, 300);
  s.show(stack<Msg>(button<Msg>(space(Fill, Fill)).on_press(Msg{"base"}).id("base"),
                    button<Msg>(space(Fill, Fill)).on_press(Msg{"close"}).id("backdrop"),
                    container<Msg>(container<Msg>(text("card"))
                                       .width(100)
                                       .height(80)
                                       .opaque()
                                       .style(ContainerStyle{.background = Color::hex(0x1E2128)})
                                       .id("card"))
                        .center(Fill)));
  s.root.show();
  EXPECT_EQ(s.root.childAt(20, 20), s.widget("backdrop"));
  EXPECT_EQ(s.root.childAt(160, 120), s.widget("card"));
  mouse_click(s.root.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
  mouse_click(s.root.windowHandle(), Qt::LeftButton, {}, QPoint(160, 120));
  EXPECT_EQ(s.sent, std::vector<Msg>{Msg{"close"}});
}

TEST(Reconciler, ButtonsSendMappedMessagesAndTakeNoFocus) {
  Surface s(300, 100);
  Element<int> inner = button<int>(text("Pick")).on_press(7).id("pick");
  s.show(row<Msg>(std::move(inner).map([](int v) { return Msg{"picked", v}; }),
                  button<Msg>(text("Off")).id("off")));
  auto* pick = s.widget("pick");
  EXPECT_EQ(pick->focusPolicy(), Qt::NoFocus);
  mouse_click(pick, Qt::LeftButton);
  mouse_click(s.widget("off"), Qt::LeftButton);  // no message: disabled
  EXPECT_EQ(s.sent, std::vector<Msg>{(Msg{"picked", 7})});
}

}  // namespace
}  // namespace zelvan::ui::testing
