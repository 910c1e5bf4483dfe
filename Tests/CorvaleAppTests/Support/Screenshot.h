#pragma once
// Saves a picture of a widget as it is drawn on screen: shown, exposed by the window system, its
// pending layout and paint events handled, then rendered into the file.
#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

inline bool saveScreenshot(QWidget& widget, const QString& file) {
    widget.show();
    widget.raise();
    QWidget* window = widget.window();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    QApplication::processEvents();
    return widget.grab().save(file, "PNG");
}

#include <QScreen>

// Saves a picture of a window as the screen shows it, with the frame its window manager gives it (false
// when there is no window manager to give one), read from the screen where the window lies.
inline bool saveFramedScreenshot(QWidget& window, const QString& file) {
    window.show();
    window.raise();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 5000)) return false;
    // What the placing asked to be drawn is drawn before the screen is read.
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    QScreen* screen = window.screen();
    if (!screen) return false;
    const QRect frame = window.frameGeometry();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file, "PNG");
}
