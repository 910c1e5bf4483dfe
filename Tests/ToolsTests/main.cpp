// Runs the stand-in tests inside one Qt application object; they open no windows.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "Support/TestHome.h"

int main(int argc, char** argv) {
    const TestHome home;
    // Relay discovery in these tests goes to this machine only, never to the networks' broadcast
    // addresses; tests that look for a relay aim at it themselves.
    qputenv("VANTREL_RELAY_DISCOVERY", "127.0.0.1:9");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
