#pragma once
// The keyboard: names of key presses, the studio's answer to a press (learning a binding, the
// open dialog's Escape, the user's shortcuts, then the built-in keys), and the messages that
// start and undo learning.
#include <optional>
#include <string>

#include "app/message.hpp"
#include "app/studio.hpp"
#include "zelvan/ui/keyboard.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio::switcher {

// "Ctrl+Shift+A", "Enter", "F1"; none for a modifier pressed alone or an unidentified key.
// Modifiers are written in the order Ctrl, Alt, Shift, Super.
std::optional<std::string> key_name(const ui::Key& key, const ui::Modifiers& modifiers);

}  // namespace zelvan::studio::switcher

namespace zelvan::studio {

// Presses only: releases and repeats of a held key do nothing.
ui::Task<Message> handle(Studio& s, const Message::Key& m);
// The next named key (Escape excepted) or MIDI event binds the action.
ui::Task<Message> handle(Studio& s, const Message::LearnShortcut& m);
// Drops every key and MIDI binding of the action.
ui::Task<Message> handle(Studio& s, const Message::ClearShortcuts& m);

}  // namespace zelvan::studio
