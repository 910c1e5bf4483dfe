#pragma once
// A turn of the mouse wheel as the window system delivers it: to the widget under the pointer, passed on to
// the widgets around it for as long as none takes it. (An event a program sends itself goes to its receiver
// alone, so a test could not see where the turn ends up.)
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace WheelSupport {

// Turns the wheel over the middle of `over` by `notches` (positive: towards the user, scrolling down).
inline void turn(QWidget* over, int notches = 1) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget* receiver = window->childAt(inWindow);
    if (!receiver) receiver = window;
    const QPoint local = receiver->mapFrom(window, inWindow);
    QWheelEvent wheel(QPointF(local), QPointF(receiver->mapToGlobal(local)), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the test library sends its mouse events: sendEvent() would mark it as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(receiver, &wheel);
}

}  // namespace WheelSupport
