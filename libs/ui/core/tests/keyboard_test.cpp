// Key names as shortcuts are written.
#include <gtest/gtest.h>

#include "zelvan/ui/keyboard.hpp"

namespace zelvan::ui {
namespace {

// Checks that key_name spells named keys as shortcuts write them, with samples from the editing,
// arrow and function keys, F1 and F24 among them.
TEST(KeyNames, AreTheNamesShortcutsAreWrittenWith) {
  EXPECT_EQ(key_name(NamedKey::Enter), "Enter");
  EXPECT_EQ(key_name(NamedKey::ArrowUp), "ArrowUp");
  EXPECT_EQ(key_name(NamedKey::Space), "Space");
  EXPECT_EQ(key_name(NamedKey::F1), "F1");
  EXPECT_EQ(key_name(NamedKey::F24), "F24");
  EXPECT_EQ(key_name(NamedKey::ContextMenu), "ContextMenu");
}

}  // namespace
}  // namespace zelvan::ui
