// Runs the application tests inside one QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "Platform/DevicePassword.h"
#include "Support/KeychainSupport.h"
#include "Support/TestHome.h"

namespace {

// The device passwords a test typed are not known in the next test, which may use the same address.
class ForgetDevicePasswords : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { DevicePassword::forgetSession(); }
};

}  // namespace

int main(int argc, char** argv) {
    const TestHome home;
    // Relay discovery in these tests goes to this machine only, never to the networks' broadcast
    // addresses; tests that look for a relay aim at it themselves.
    qputenv("VANTREL_RELAY_DISCOVERY", "127.0.0.1:9");
    // Ping lists in these tests hold any address; the pinger must never reach one. Unless a test names
    // a ping tool of its own, every ping finds no tool and ends as an unknown host.
    qputenv("VANTREL_PING_TOOL", "/nonexistent/vantrel-tests/ping");
    qputenv("VANTREL_PING_FORM", "mac");
    // The offscreen screen is made as large as a desktop's (its own default is 800 × 600), so that windows
    // open at their own sizes, within the screen as they would on a desktop.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QString config = home.path() + QStringLiteral("/offscreen.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1600, "height": 1000,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            file.close();
            qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Tests look at the keychain through onKeychainThread().
    failKeychainCallsOnTheMainThread();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetDevicePasswords);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    // A request the last test aborted is taken down on Qt's own network thread, which needs a few turns of
    // its event loop; when the application, and with it that thread, goes first, Qt's records of the request
    // stay behind and the leak checker counts them. The instrumented build gives that thread a moment.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 250) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
#endif
    // Objects a test handed to deleteLater() just before it ended are deleted now, before the application
    // goes: the leak checker of the sanitizer build would otherwise count them, and whether any are left
    // depends only on how far the event loop got.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
