// The Dante browser on the system's DNS-SD library against a real advert: two network namespaces made by
// the test, each with its own message bus and Avahi daemon, joined by a veth link; `avahi-publish`
// advertises a device in one, the browser finds it from the other. Skipped where namespaces or the Avahi
// programs are not available.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "Net/DanteBrowser.h"
#include "Support/AvahiPair.h"

namespace {

class DanteBrowserAvahi : public AvahiTest::AvahiPair {};

TEST_F(DanteBrowserAvahi, FindsAndResolvesAnAdvertAcrossTheLink) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", publishBus);
    processes.push_back(std::make_unique<QProcess>());
    QProcess* publisher = processes.back().get();
    publisher->setProcessEnvironment(env);
    publisher->setStandardOutputFile(QProcess::nullDevice());
    publisher->start("ip", {"netns", "exec", publishing, "avahi-publish", "-s", "Stage Box", "_netaudio-arc._udp", "4440"});
    ASSERT_TRUE(publisher->waitForStarted(10000));

    // The library reaches the browsing daemon through its bus; interface numbers are those of its namespace.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", browseBus.toUtf8());
    TestNamespaces::Entered entered(browsing);
    ASSERT_TRUE(entered);
    DanteBrowser browser("_netaudio-arc._udp");
    browser.start();
    EXPECT_TRUE(browser.browsing());
    EXPECT_FALSE(browser.failure());

    const auto found = [&] {
        for (const auto& d : browser.devices())
            if (d.name == "Stage Box" && d.ipv4) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(found, 30000)) << "devices: " << browser.devices().size();
    const DanteDevice& device = browser.devices().front();
    EXPECT_EQ(device.ipv4, "10.90.0.2");
    EXPECT_EQ(device.port, 4440);
    EXPECT_FALSE(device.ipv6Only);
    EXPECT_EQ(device.heardOn, std::vector<std::string>{"avB"});
    browser.stop();
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace

namespace {

// With no Avahi daemon to reach (here: a system bus that does not exist), the page names that cause rather
// than an "unknown error".
TEST(DanteBrowserWithoutAvahi, SaysTheDaemonIsNotRunningOrNotReachable) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + folder.filePath("no-bus")).toUtf8());
    DanteBrowser browser("_netaudio-arc._udp");
    browser.start();
    if (wasSet)
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
    else
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_FALSE(browser.browsing());
    ASSERT_TRUE(browser.failure());
    EXPECT_EQ(*browser.failure(),
              "Discovery failed: the Avahi daemon isn\u2019t running or can\u2019t be reached over the system message "
              "bus. Check that the Avahi daemon (avahi-daemon) is running.");
}

}  // namespace
