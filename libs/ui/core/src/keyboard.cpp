/*
 * Turns a named key into its text by using the enumerator's value as an index into a table.
 */
#include "zelvan/ui/keyboard.hpp"

#include <array>

namespace zelvan::ui {
namespace {

constexpr std::array<std::string_view, 49> key_names = {
    "Enter", "Tab", "Space", "Backspace", "Escape", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Shift",
    "Control", "Alt", "Super", "CapsLock", "NumLock", "ScrollLock", "PrintScreen", "Pause",
    "ContextMenu", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
// `F24` must be 48 to fit the 49 entries; the order of the names is not checked, so a new key goes
// at the same place in both.
static_assert(key_names.size() == std::size_t(NamedKey::F24) + 1);

}  // namespace

std::string_view key_name(NamedKey key) { return key_names[std::size_t(key)]; }

}  // namespace zelvan::ui
