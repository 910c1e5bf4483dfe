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
