#pragma once
class QApplication;

// The application entry: builds the one model and the windows, then runs the event loop.
namespace CorvaleApp {
int run(QApplication& app);
}
