#pragma once
// Keyboard events as views and programs see them, without Qt.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelvan::ui {

enum class NamedKey : std::uint8_t {
  Enter, Tab, Space, Backspace, Escape, Delete, Insert, Home, End, PageUp, PageDown,
  ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
  Shift, Control, Alt, Super, CapsLock, NumLock, ScrollLock, PrintScreen, Pause, ContextMenu,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
};

// The key's name as written in shortcut names: "Enter", "Escape", "Space", "ArrowUp", "F1".
std::string_view key_name(NamedKey key);

// The logical key without modifiers applied: a named key, the text the key types on its own
// (Shift+1 is the character "1", Shift+a is "a"), or a key that could not be identified.
struct Key {
  enum class Kind : std::uint8_t { Named, Character, Unidentified };
  Kind kind = Kind::Unidentified;
  NamedKey named = NamedKey::Enter;  // Named only
  std::string text;                  // Character only

  static Key of(NamedKey k) { return {Kind::Named, k, {}}; }
  static Key character(std::string t) { return {Kind::Character, NamedKey::Enter, std::move(t)}; }
  bool is(NamedKey k) const { return kind == Kind::Named && named == k; }
  bool is_character(std::string_view t) const { return kind == Kind::Character && text == t; }
  friend bool operator==(const Key&, const Key&) = default;
};

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool logo = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyEvent {
  enum class Kind : std::uint8_t { Pressed, Released };
  Kind kind = Kind::Pressed;
  Key key;
  Modifiers modifiers;
  std::string text;     // what the key typed with the modifiers applied ("!" for Shift+1)
  bool repeat = false;  // an automatic repeat of a held key
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace zelvan::ui
