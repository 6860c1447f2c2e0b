#pragma once
// Qt key events in the layer's own terms.
#include <QKeyEvent>

#include "zelvan/ui/keyboard.hpp"

namespace zelvan::ui {

// Keycodes of the digit row 1..9, 0 on XKB platforms (X11 and Wayland).
inline constexpr quint32 xkb_digit_row_first = 10;
inline constexpr quint32 xkb_digit_row_last = 19;

KeyEvent key_event_from_qt(const QKeyEvent& event);

}  // namespace zelvan::ui
