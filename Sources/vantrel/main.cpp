#include <QApplication>

#include "Shell/CorvaleApp.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return CorvaleApp::run(app);
}
