// Runs the application tests inside one QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "Support/TestHome.h"

int main(int argc, char** argv) {
    const TestHome home;
    // Relay discovery in these tests goes to this machine only, never to the networks' broadcast
    // addresses; tests that look for a relay aim at it themselves.
    qputenv("VANTREL_RELAY_DISCOVERY", "127.0.0.1:9");
    // Ping lists in these tests hold any address; the pinger must never reach one. Unless a test names
    // a ping tool of its own, every ping finds no tool and ends as an unknown host.
    qputenv("VANTREL_PING_TOOL", "/nonexistent/vantrel-tests/ping");
    qputenv("VANTREL_PING_FORM", "mac");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
