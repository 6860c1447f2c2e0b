// Reading element trees without widgets, as view tests do.
#include <gtest/gtest.h>

#include "zelvan/ui/inspect.hpp"

namespace zelvan::ui {
namespace {

// Builds small element trees in memory and reads them back through inspect. press gives the
// message a labelled button would send, while texts, find_text and find_id read the node tree
// under the element. menu() is the shared fixture: one test maps it from Inner to Outer, another
// reads it as it is.
enum class Inner { Toggle, Pick };
struct Outer {
  Inner inner;
  int at;
  friend bool operator==(const Outer&, const Outer&) = default;
};

// The three buttons differ on purpose: a plain label, a label beside a second text in a row, and
// one without on_press, which counts as disabled.
Element<Inner> menu() {
  return column<Inner>(button<Inner>(text("🌐 English")).on_press(Inner::Toggle),
                       button<Inner>(row<Inner>(text("Português"), text("pt"))).on_press(Inner::Pick),
                       button<Inner>(text("Off")))
      .id("menu");
}

TEST(Inspect, PressingAButtonGivesItsMessageMappedToTheView) {
  Element<Outer> view = column<Outer>(
      text("title"),
      menu().map([](Inner m) { return Outer{m, 1}; }),
      button<Outer>(column<Outer>(text("outer"), button<Outer>(text("inner")).on_press(Outer{Inner::Pick, 9})))
          .on_press(Outer{Inner::Toggle, 8}));
  // The text sits in a row inside its button, so the button has to be found around it; the map
  // then adds the 1.
  EXPECT_EQ(inspect::press(view, "Português"), (Outer{Inner::Pick, 1}));
  EXPECT_EQ(inspect::press(view, "🌐 English"), (Outer{Inner::Toggle, 1}));
  EXPECT_EQ(inspect::press(view, "inner"), (Outer{Inner::Pick, 9}));   // the innermost button
  EXPECT_EQ(inspect::press(view, "outer"), (Outer{Inner::Toggle, 8}));
  EXPECT_EQ(inspect::press(view, "Off"), std::nullopt);    // disabled
  EXPECT_EQ(inspect::press(view, "title"), std::nullopt);  // not in a button
}

TEST(Inspect, FindsTextsAndIdsInTreeOrder) {
  Element<Inner> view = menu();
  EXPECT_EQ(inspect::texts(view.node()),
            (std::vector<std::string>{"🌐 English", "Português", "pt", "Off"}));
  EXPECT_NE(inspect::find_text(view.node(), "pt"), nullptr);
  // Texts match whole: "p" begins "pt" but finds nothing.
  EXPECT_EQ(inspect::find_text(view.node(), "p"), nullptr);
  EXPECT_EQ(inspect::find_id(view.node(), "menu"), &view.node());
}

TEST(Inspect, ReversedRowsHoldTheirChildrenInReverse) {
  Element<Inner> view = row<Inner>(text("a"), text("b"), text("c")).reversed(true);
  EXPECT_EQ(inspect::texts(view.node()), (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
}  // namespace zelvan::ui
