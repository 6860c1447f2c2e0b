#include "user_input.hpp"

#include <QTest>

namespace zelvan::ui::testing {

void mouse_press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  QTest::mousePress(widget, button, modifiers, at);
}
void mouse_release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                   QPoint at) {
  QTest::mouseRelease(widget, button, modifiers, at);
}
void mouse_click(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  QTest::mouseClick(widget, button, modifiers, at);
}
void mouse_click(QWindow* window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  QTest::mouseClick(window, button, modifiers, at);
}
void mouse_double_click(QWindow* window, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                        QPoint at) {
  QTest::mouseDClick(window, button, modifiers, at);
}
void mouse_move(QWidget* widget, QPoint at) { QTest::mouseMove(widget, at); }
void mouse_move(QWindow* window, QPoint at) { QTest::mouseMove(window, at); }

void key_click(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(widget, key, modifiers);
}
void key_clicks(QWidget* widget, const QString& text) { QTest::keyClicks(widget, text); }

void wait(int ms) { QTest::qWait(ms); }
bool wait_for(const std::function<bool()>& done, int timeout_ms) {
  return QTest::qWaitFor(done, timeout_ms);
}

}  // namespace zelvan::ui::testing
