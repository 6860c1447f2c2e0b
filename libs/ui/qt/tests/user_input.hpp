#pragma once
// Drives widgets the way a user does, through the same events QTest sends, and waits on the
// event loop. Compiled once in user_input.cpp: QTest's header costs every test file that
// includes it seconds of compiling.
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;
class QWindow;

namespace zelvan::ui::testing {

// A null `at` is the middle of the widget or window.
void mouse_press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                 QPoint at = {});
void mouse_release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                   QPoint at = {});
void mouse_click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                 QPoint at = {});
void mouse_click(QWindow* window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
                 QPoint at = {});
void mouse_double_click(QWindow* window, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers = {}, QPoint at = {});
void mouse_move(QWidget* widget, QPoint at = {});
void mouse_move(QWindow* window, QPoint at = {});

void key_click(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Presses and releases a key for each character of `text`.
void key_clicks(QWidget* widget, const QString& text);

// Runs the event loop for `ms` milliseconds.
void wait(int ms);
// Runs the event loop until `done()` holds, for at most `timeout_ms`; whether it came to hold.
bool wait_for(const std::function<bool()>& done, int timeout_ms);

}  // namespace zelvan::ui::testing
