// Qt key events as the program's keyboard events.
#include <gtest/gtest.h>

#include "qt_keys.hpp"

namespace zelvan::ui {
namespace {

// Table-driven check of key_event_from_qt. Each row holds the parts of one Qt key press beside the
// key and modifiers that must come out of it; the test builds the QKeyEvent from the row, converts
// it and compares. A new case needs only a new row.
struct KeyCase {
  // Printed when the key or the modifiers differ, because the generated test names are bare row
  // numbers.
  const char* what;
  int qt_key;
  Qt::KeyboardModifiers modifiers;
  quint32 scan_code;
  const char* typed;
  Key key;
  Modifiers expected_modifiers;
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesTheLogicalKeyWithoutModifiers) {
  const KeyCase& c = GetParam();
  // The two zeros are the native virtual key and native modifiers, so the scan code is the only
  // native value a row supplies.
  QKeyEvent e(QEvent::KeyPress, c.qt_key, c.modifiers, c.scan_code, 0, 0, QString::fromUtf8(c.typed));
  KeyEvent got = key_event_from_qt(e);
  EXPECT_EQ(got.key, c.key) << c.what;
  EXPECT_EQ(got.modifiers, c.expected_modifiers) << c.what;
  EXPECT_EQ(got.kind, KeyEvent::Kind::Pressed);
}

// Several rows expect what the event does not say directly. Key_Exclam with the text "!" and scan
// code 10 must give the character 1, Ctrl+Shift+A arrives with a control character as its text yet
// gives a lower-case a, and Shift alone arrives with NoModifier yet must report shift. Key 0
// without text gives a default Key.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMapping,
    ::testing::Values(
        KeyCase{"Shift+1 is the digit 1 with Shift", Qt::Key_Exclam, Qt::ShiftModifier, 10, "!",
                Key::character("1"), {.shift = true}},
        KeyCase{"Shift+0 is the digit 0", Qt::Key_ParenRight, Qt::ShiftModifier, 19, ")",
                Key::character("0"), {.shift = true}},
        KeyCase{"a plain digit", Qt::Key_7, Qt::NoModifier, 16, "7", Key::character("7"), {}},
        KeyCase{"Ctrl+Shift+a is the letter a", Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier,
                38, "\x01", Key::character("a"), {.shift = true, .control = true}},
        KeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, 36, "\r", Key::of(NamedKey::Enter), {}},
        KeyCase{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, "\r",
                Key::of(NamedKey::Enter), {}},
        KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 65, " ", Key::of(NamedKey::Space), {}},
        KeyCase{"Shift alone (Qt reports Shift held once it is down)", Qt::Key_Shift, Qt::NoModifier, 50, "", Key::of(NamedKey::Shift),
                {.shift = true}},
        KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, 71, "", Key::of(NamedKey::F5), {}},
        KeyCase{"arrow with Alt and Super", Qt::Key_Up, Qt::AltModifier | Qt::MetaModifier, 111, "",
                Key::of(NamedKey::ArrowUp), {.alt = true, .logo = true}},
        KeyCase{"a symbol key", Qt::Key_Plus, Qt::NoModifier, 86, "+", Key::character("+"), {}},
        KeyCase{"a letter of another script", 0x05D0, Qt::NoModifier, 0, "א",
                Key::character("א"), {}},
        KeyCase{"no key at all", 0, Qt::NoModifier, 0, "", Key{}, {}}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace zelvan::ui
