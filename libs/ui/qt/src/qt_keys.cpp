#include <algorithm>
#include <optional>

#include "qt_keys.hpp"

namespace zelvan::ui {
namespace {

std::optional<NamedKey> named(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return NamedKey::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return NamedKey::Tab;
    case Qt::Key_Space: return NamedKey::Space;
    case Qt::Key_Backspace: return NamedKey::Backspace;
    case Qt::Key_Escape: return NamedKey::Escape;
    case Qt::Key_Delete: return NamedKey::Delete;
    case Qt::Key_Insert: return NamedKey::Insert;
    case Qt::Key_Home: return NamedKey::Home;
    case Qt::Key_End: return NamedKey::End;
    case Qt::Key_PageUp: return NamedKey::PageUp;
    case Qt::Key_PageDown: return NamedKey::PageDown;
    case Qt::Key_Up: return NamedKey::ArrowUp;
    case Qt::Key_Down: return NamedKey::ArrowDown;
    case Qt::Key_Left: return NamedKey::ArrowLeft;
    case Qt::Key_Right: return NamedKey::ArrowRight;
    case Qt::Key_Shift: return NamedKey::Shift;
    case Qt::Key_Control: return NamedKey::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return NamedKey::Alt;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return NamedKey::Super;
    case Qt::Key_CapsLock: return NamedKey::CapsLock;
    case Qt::Key_NumLock: return NamedKey::NumLock;
    case Qt::Key_ScrollLock: return NamedKey::ScrollLock;
    case Qt::Key_Print: return NamedKey::PrintScreen;
    case Qt::Key_Pause: return NamedKey::Pause;
    case Qt::Key_Menu: return NamedKey::ContextMenu;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return NamedKey(int(NamedKey::F1) + (key - Qt::Key_F1));
  return std::nullopt;
}

bool printable(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// The character the key types without modifiers.
std::optional<std::string> unmodified_character(const QKeyEvent& e) {
  int key = e.key();
  quint32 code = e.nativeScanCode();
  // Shift turns the digit row into symbols; the key is still the digit.
  if (e.modifiers().testFlag(Qt::ShiftModifier) && code >= xkb_digit_row_first &&
      code <= xkb_digit_row_last)
    return std::string(1, code == xkb_digit_row_last ? '0' : char('1' + (code - xkb_digit_row_first)));
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return std::string(1, char('a' + (key - Qt::Key_A)));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return std::string(1, char('0' + (key - Qt::Key_0)));
  if (printable(e.text())) return e.text().toLower().toStdString();
  if (key > 0 && key < 0x01000000) {
    char32_t c = char32_t(key);
    return QString::fromUcs4(&c, 1).toLower().toStdString();
  }
  return std::nullopt;
}

}  // namespace

KeyEvent key_event_from_qt(const QKeyEvent& e) {
  KeyEvent out;
  out.kind = e.type() == QEvent::KeyRelease ? KeyEvent::Kind::Released : KeyEvent::Kind::Pressed;
  if (auto n = named(e.key()))
    out.key = Key::of(*n);
  else if (auto c = unmodified_character(e))
    out.key = Key::character(std::move(*c));
  Qt::KeyboardModifiers m = e.modifiers();
  out.modifiers = {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                   m.testFlag(Qt::AltModifier), m.testFlag(Qt::MetaModifier)};
  if (printable(e.text())) out.text = e.text().toStdString();
  out.repeat = e.isAutoRepeat();
  return out;
}

}  // namespace zelvan::ui
