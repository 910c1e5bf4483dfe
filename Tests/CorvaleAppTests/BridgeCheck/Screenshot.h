#pragma once
// Pictures of the views as a test leaves them, for a person to look at: saved only when
// VANTREL_SCREENSHOT_DIR names a folder (run the tests under xvfb-run with QT_QPA_PLATFORM=xcb for the
// real X rendering).
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline void saveScreenshot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    widget.grab().save(QString::fromLocal8Bit(folder) + '/' + QString::fromUtf8(name) + QStringLiteral(".png"));
}
