#pragma once
// Qt key events in the layer's own terms.
#include <QKeyEvent>

#include "zelvan/ui/keyboard.hpp"

namespace zelvan::ui {

// Keycodes of the digit row 1..9, 0 on XKB platforms (X11 and Wayland).
inline constexpr quint32 XKB_DIGIT_ROW_FIRST = 10;
inline constexpr quint32 XKB_DIGIT_ROW_LAST = 19;

KeyEvent key_event_from_qt(const QKeyEvent& event);

}  // namespace zelvan::ui
