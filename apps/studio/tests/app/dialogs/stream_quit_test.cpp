/*
 * Builds the stream and quit dialog bodies from plain values and reads the finished element trees,
 * with no window needed. For the stream dialog a Studio is filled first and the body is built from
 * it. Nodes are then found by kind, text or button label, and their callbacks are run to see which
 * message each would send. Messages are compared by their debug text, which also shows whether a
 * key is masked.
 */
#include <gtest/gtest.h>

#include "app/dialogs/quit/view.hpp"
#include "app/dialogs/stream/view.hpp"
#include "app/view_probe.hpp"

namespace zelvan::studio::testing {
namespace {

using ui::detail::Kind;
using ui::detail::TextInputNode;

// The cast holds because of_kind has already filtered on TextInput. The pointers refer into the
// tree, so the El must outlive the list.
std::vector<const TextInputNode*> fields(const Node& root) {
  std::vector<const TextInputNode*> out;
  for (const Node* n : of_kind(root, Kind::TextInput)) out.push_back(static_cast<const TextInputNode*>(n));
  return out;
}

TEST(StreamDialog, ACardPerDestinationWithEveryKeyMasked) {
  Studio studio;
  for (int i = 0; i < 6; ++i) studio.settings.destinations.push_back(Destination::for_platform(Platform::Kick));
  // Only the last of six equal destinations is changed, so a card that sent the wrong index would
  // show up.
  studio.settings.destinations[5].key = "live_secret";
  studio.settings.destinations[5].enabled = true;
  studio.settings.bitrate_kbps = 6000;
  studio.settings.stream_delay_secs = 4;
  const El body = dialogs::stream_body(studio);

  const auto boxes = of_kind(body.node(), Kind::Checkbox);
  ASSERT_EQ(boxes.size(), 6u);
  const auto& sixth = static_cast<const ui::detail::SwitchNode&>(*boxes[5]);
  EXPECT_EQ(sixth.label, "Destination 6");
  EXPECT_TRUE(sixth.checked);
  EXPECT_EQ(debug_of(sixth.on_toggle(false)), "DestinationChanged(5, Enabled(false))");
  const auto inputs = fields(body.node());
  ASSERT_EQ(inputs.size(), 12u);
  // Each card gives a URL field and then a key field: card 5 owns inputs 10 and 11, and the odd
  // ones are secure.
  for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(inputs[i]->secure, i % 2 == 1) << i;
  EXPECT_EQ(inputs[11]->value, "live_secret");
  EXPECT_EQ(debug_of(inputs[11]->on_input("x")), "DestinationChanged(5, Key(****))");
  EXPECT_EQ(debug_of(inputs[10]->on_input("rtmp://h/l")), debug_text(Message::DestinationChanged{5, DestinationField::Url{"rtmp://h/l"}}));
  EXPECT_NE(ui::inspect::find_text(body.node(), "Stream quality: 6000 kbps"), nullptr);
  EXPECT_NE(ui::inspect::find_text(body.node(), "Stream delay: 4 s"), nullptr);
  EXPECT_EQ(pressed(body, "Start streaming"), "ToggleStream");

  studio.streams = {3};
  const El streaming = dialogs::stream_body(studio);
  EXPECT_EQ(pressed(streaming, "End stream"), "ToggleStream");
  const auto danger = ui::button_style::danger(ui::zelvan_theme(), ui::ButtonStatus::Active);
  EXPECT_EQ(look(*button_showing(streaming.node(), "End stream")).background, danger.background);
}

TEST(QuitDialog, CancelsOrStopsAndQuits) {
  const El body = dialogs::quit_body(false, true);
  EXPECT_NE(ui::inspect::find_text(body.node(), "A recording or stream is still running. Quitting will stop it."), nullptr);
  EXPECT_EQ(pressed(body, "Cancel"), "CloseDialog");
  EXPECT_EQ(pressed(body, "Stop and quit"), "QuitConfirmed");
}

// Unsaved changes: Save, Don't save or Cancel, and the running output is named too.
TEST(QuitDialog, OffersToSaveUnsavedChanges) {
  // The running-output warning must follow on_air alone, while the three buttons stay the same
  // both times.
  for (const bool on_air : {false, true}) {
    const El body = dialogs::quit_body(true, on_air);
    EXPECT_NE(ui::inspect::find_text(body.node(), "There are changes that are not saved. Save them before closing?"),
              nullptr);
    EXPECT_EQ(ui::inspect::find_text(body.node(), "A recording or stream is still running. Quitting will stop it.") !=
                  nullptr,
              on_air);
    EXPECT_EQ(pressed(body, "Cancel"), "CloseDialog");
    EXPECT_EQ(pressed(body, "Don't save"), "QuitConfirmed");
    EXPECT_EQ(pressed(body, "Save"), "SaveAndQuit");
    EXPECT_EQ(pressed(body, "Stop and quit"), std::nullopt) << "one way to quit without saving";
  }
}

}  // namespace
}  // namespace zelvan::studio::testing
