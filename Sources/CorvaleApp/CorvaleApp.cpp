#include "CorvaleApp.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace CorvaleApp {

int run(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(860, 560);
    window.setCentralWidget(new QLabel(QStringLiteral("Vantrel"), &window));
    window.show();
    return app.exec();
}

}  // namespace CorvaleApp
