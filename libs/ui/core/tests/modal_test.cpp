// The modal layer: base, scrim and card, in that order from the bottom.
#include <gtest/gtest.h>

#include <string>

#include "zelvan/ui/inspect.hpp"
#include "zelvan/ui/modal.hpp"

namespace zelvan::ui {
namespace {

struct Msg {
  std::string what;
};

TEST(Modal, PutsTheCardAboveAScrimThatDismissesAndCoversTheBase) {
  Element<Msg> base = button<Msg>(text("Beneath")).on_press(Msg{"beneath"});
  Element<Msg> card = container<Msg>(button<Msg>(text("Confirm")).on_press(Msg{"confirm"}))
                          .opaque()
                          .center(Fill);
  Element<Msg> view = modal<Msg>(std::move(base), std::move(card), Msg{"dismiss"});

  const detail::Node& layers = view.node();
  ASSERT_EQ(layers.kind, detail::Kind::Stack);
  ASSERT_EQ(layers.children.size(), 3u);
  EXPECT_NE(inspect::find_text(*layers.children[0], "Beneath"), nullptr);
  EXPECT_NE(inspect::find_text(*layers.children[2], "Confirm"), nullptr);

  // The scrim fills the window, is painted, and sends the dismissal for a press.
  const auto& scrim = static_cast<const detail::MouseAreaNode&>(*layers.children[1]);
  ASSERT_EQ(scrim.kind, detail::Kind::MouseArea);
  EXPECT_TRUE(scrim.width.is_fill());
  EXPECT_TRUE(scrim.height.is_fill());
  ASSERT_NE(scrim.on_press, nullptr);
  EXPECT_EQ(static_cast<const Msg*>(scrim.on_press.get())->what, "dismiss");
  const auto& dim = static_cast<const detail::ContainerNode&>(*scrim.children.front());
  ASSERT_TRUE(dim.style);
  EXPECT_EQ(dim.style(zelvan_theme()).background, menu_backdrop);
}

}  // namespace
}  // namespace zelvan::ui
