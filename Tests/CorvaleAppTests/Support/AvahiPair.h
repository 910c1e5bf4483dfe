#pragma once
// Two network namespaces made by a test, each with its own message bus and Avahi daemon, joined by a veth
// link (10.90.0.1 "browsing" and 10.90.0.2 "publishing"): a test advertises with `avahi-publish` in one and
// browses from the other, and nothing reaches a real network. Skipped where namespaces or the Avahi programs
// are not available.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "Support/TestNamespaces.h"

namespace AvahiTest {

const char* const busConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

const char* const avahiConfig = R"([server]
host-name=%1
use-ipv4=yes
use-ipv6=no
allow-interfaces=%2
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
)";

class AvahiPair : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = namespaces.unavailable()) GTEST_SKIP() << *why << "; Avahi test skipped";
        for (const char* program : {"avahi-daemon", "avahi-publish", "dbus-daemon", "unshare"})
            if (QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}).isEmpty())
                GTEST_SKIP() << "no " << program << " (VANTREL_AVAHI=1 scripts/setup installs the Avahi programs); Avahi test skipped";
        ASSERT_TRUE(folder.isValid());
        browsing = TestNamespaces::name("vtlav", "b");
        publishing = TestNamespaces::name("vtlav", "p");
        if (!namespaces.make(browsing))
            GTEST_SKIP() << "network namespaces cannot be made here (" << namespaces.lastError() << "); test skipped";
        ASSERT_TRUE(namespaces.make(publishing)) << namespaces.lastError();
        if (!namespaces.ip({"link", "add", "avB", "netns", browsing, "type", "veth", "peer", "name", "avP", "netns",
                            publishing}))
            GTEST_SKIP() << "veth links cannot be made here (" << namespaces.lastError() << "); test skipped";
        for (const auto& step : std::vector<QStringList>{{"-n", browsing, "addr", "add", "10.90.0.1/24", "dev", "avB"},
                                                         {"-n", publishing, "addr", "add", "10.90.0.2/24", "dev", "avP"},
                                                         {"-n", browsing, "link", "set", "avB", "up"},
                                                         {"-n", publishing, "link", "set", "avP", "up"}})
            ASSERT_TRUE(namespaces.ip(step)) << namespaces.lastError();

        browseBus = startBus("browse");
        publishBus = startBus("publish");
        if (browseBus.isEmpty() || publishBus.isEmpty()) GTEST_SKIP() << "no message bus could be started; test skipped";
        if (!startAvahi(browsing, browseBus, "vtlbrowser", "avB") || !startAvahi(publishing, publishBus, "stagebox", "avP"))
            GTEST_SKIP() << "the Avahi daemon could not be started here; test skipped";
    }

    void TearDown() override {
        for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
            (*it)->kill();
            (*it)->waitForFinished(5000);
        }
    }

    QProcess* launch(const QString& program, const QStringList& args) {
        processes.push_back(std::make_unique<QProcess>());
        QProcess* process = processes.back().get();
        process->setStandardErrorFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, args);
        return process->waitForStarted(10000) ? process : nullptr;
    }

    // A private system bus; its address, or empty. The message bus library reads the system bus's address
    // once per process, so every test of a process has its buses at the same paths.
    QString startBus(const QString& name) {
        static QTemporaryDir busFolder;
        if (!busFolder.isValid()) return {};
        const QString socket = busFolder.filePath(name + ".bus");
        QFile::remove(socket);  // left by the bus of an earlier test
        const QString config = folder.filePath(name + ".conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(QString::fromUtf8(busConfig).arg(socket).toUtf8());
        file.close();
        if (!launch("dbus-daemon", {"--config-file=" + config, "--nofork", "--nopidfile"})) return {};
        if (!QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000)) return {};
        return "unix:path=" + socket;
    }

    // An Avahi daemon of the namespace, on that namespace's bus, with a private /run.
    bool startAvahi(const QString& ns, const QString& bus, const QString& host, const QString& interface) {
        const QString config = folder.filePath(ns + "-avahi.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(QString::fromUtf8(avahiConfig).arg(host, interface).toUtf8());
        file.close();
        const QString script = "mount -t tmpfs vantrel-test /run && mkdir -p /run/avahi-daemon && exec env "
                               "DBUS_SYSTEM_BUS_ADDRESS=" + bus + " avahi-daemon --no-drop-root --no-chroot --no-rlimits -f " +
                               config;
        QProcess* daemon = launch("ip", {"netns", "exec", ns, "unshare", "-m", "sh", "-c", script});
        if (!daemon) return false;
        // Up once it answers on its bus.
        return QTest::qWaitFor(
            [&] {
                if (daemon->state() != QProcess::Running) return true;
                QProcess probe;
                probe.setProcessEnvironment([&] {
                    auto env = QProcessEnvironment::systemEnvironment();
                    env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus);
                    return env;
                }());
                probe.start("dbus-send", {"--system", "--print-reply", "--dest=org.freedesktop.Avahi", "/",
                                          "org.freedesktop.Avahi.Server.GetVersionString"});
                return probe.waitForFinished(5000) && probe.exitCode() == 0;
            },
            20000) && daemon->state() == QProcess::Running;
    }

    TestNamespaces namespaces;
    QTemporaryDir folder;
    QString browsing, publishing, browseBus, publishBus;
    std::vector<std::unique_ptr<QProcess>> processes;
};


}  // namespace AvahiTest
