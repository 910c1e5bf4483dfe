// Discovery on real broadcasts, kept inside two network namespaces that this test makes: a "Mac" and a "PC"
// joined by two veth pairs on two subnets (the Parallels shared subnet 10.211.55.0/24 and 192.168.77.0/24),
// with our relay program answering on both. Nothing leaves the namespaces. Where namespaces cannot be made
// (no root, a chroot without /run/netns), the test is skipped with the reason.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "Platform/Defaults.h"
#include "Relay/RelayDiscovery.h"
#include "Relay/WindowsRelayService.h"
#include "Support/RelayProgramHarness.h"

namespace {

// Runs `ip` with the arguments; the error text when it fails.
std::optional<QString> ip(const QStringList& args) {
    QProcess process;
    process.start("ip", args);
    if (!process.waitForStarted(10000)) return QStringLiteral("ip could not be started");
    process.waitForFinished(15000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

// Runs `work` on a thread of its own that has entered the named network namespace; only that thread's
// sockets live there.
template <class Work>
auto inNamespace(const QString& name, Work work) -> decltype(work()) {
    decltype(work()) result{};
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name.toStdString()).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered) result = work();
    });
    thread.join();
    return result;
}

// Probes from inside the Mac's namespace, as the application would on that machine.
class NamespaceTransport : public UnconnectedRelayTransport {
public:
    explicit NamespaceTransport(QString ns) : m_ns(std::move(ns)) {}
    void probe(const std::optional<QString>& extra, double waitSeconds, ProbeCompletion done) override {
        std::optional<std::string> extraText;
        if (extra) extraText = extra->toStdString();
        const auto entries = inNamespace(m_ns, [&] { return RelayDiscovery::probe(RelayDiscovery::broadcastAim(extraText), waitSeconds); });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done, entries] { done(entries); }, Qt::QueuedConnection);
    }

private:
    QString m_ns;
};

class RelayDiscoveryNamespaces : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root; discovery across subnets is not tested here";
        const QString suffix = QString::number(::getpid());
        mac = "vtr-mac-" + suffix;
        pc = "vtr-pc-" + suffix;
        if (const auto error = ip({"netns", "add", mac}))
            GTEST_SKIP() << "network namespaces can't be made here (" << error->toStdString() << ")";
        madeMac = true;
        if (const auto error = ip({"netns", "add", pc})) GTEST_SKIP() << "a second namespace can't be made: " << error->toStdString();
        madePC = true;

        const std::vector<QStringList> steps = {
            {"-n", mac, "link", "set", "lo", "up"},
            {"-n", pc, "link", "set", "lo", "up"},
            // Two subnets between the Mac and the PC.
            {"-n", mac, "link", "add", "vtra0", "type", "veth", "peer", "name", "vtra1", "netns", pc},
            {"-n", mac, "link", "add", "vtrb0", "type", "veth", "peer", "name", "vtrb1", "netns", pc},
            {"-n", mac, "addr", "add", "10.211.55.2/24", "brd", "+", "dev", "vtra0"},
            {"-n", pc, "addr", "add", "10.211.55.4/24", "brd", "+", "dev", "vtra1"},
            {"-n", mac, "addr", "add", "192.168.77.2/24", "brd", "+", "dev", "vtrb0"},
            {"-n", pc, "addr", "add", "192.168.77.20/24", "brd", "+", "dev", "vtrb1"},
            {"-n", mac, "link", "set", "vtra0", "up"},
            {"-n", pc, "link", "set", "vtra1", "up"},
            {"-n", mac, "link", "set", "vtrb0", "up"},
            {"-n", pc, "link", "set", "vtrb1", "up"},
            // An adapter that is down and one with IPv6 only: neither gives a broadcast address.
            {"-n", mac, "link", "add", "vtrc0", "type", "veth", "peer", "name", "vtrc1", "netns", pc},
            {"-n", mac, "addr", "add", "172.30.0.2/24", "brd", "+", "dev", "vtrc0"},
            {"-n", mac, "link", "add", "vtrd0", "type", "veth", "peer", "name", "vtrd1", "netns", pc},
            {"-n", mac, "addr", "add", "fd00:77::2/64", "dev", "vtrd0"},
            {"-n", mac, "link", "set", "vtrd0", "up"},
            {"-n", pc, "link", "set", "vtrd1", "up"},
        };
        for (const auto& step : steps)
            if (const auto error = ip(step)) FAIL() << "ip " << step.join(' ').toStdString() << ": " << error->toStdString();

        ASSERT_TRUE(relay.start({}, pc));
        ASSERT_EQ(relay.udpPort, WindowsRelay::discoveryPort);
    }

    void TearDown() override {
        relay.stop();
        // The veth pairs go with their namespaces.
        if (madeMac) ip({"netns", "del", mac});
        if (madePC) ip({"netns", "del", pc});
    }

    QString mac;
    QString pc;
    bool madeMac = false;
    bool madePC = false;
    RelayProgram relay;
};

TEST_F(RelayDiscoveryNamespaces, BroadcastsReachTheRelayOnBothSubnets) {
    auto broadcasts = inNamespace(mac, [] { return RelayDiscovery::broadcastAddresses(); });
    std::sort(broadcasts.begin(), broadcasts.end());
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"10.211.55.255", "192.168.77.255"}));

    const auto heard = inNamespace(mac, [] { return RelayDiscovery::probe(RelayDiscovery::broadcastAim(std::nullopt), 1.5); });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].host, "10.211.55.4");
    EXPECT_EQ(heard[1].host, "192.168.77.20");
    for (const auto& entry : heard) {
        EXPECT_EQ(entry.info.id, "RELAY-1");
        EXPECT_EQ(entry.info.port, WindowsRelay::httpPort);
    }
}

TEST_F(RelayDiscoveryNamespaces, SearchKeepsAPairedPCWhereItAnswersAndRanksTheRest) {
    QTemporaryDir home;
    Defaults::setFolder(home.path());
    Defaults::set(WindowsRelayService::relaysKey,
                  QStringLiteral(R"([{"id":"RELAY-1","name":"Old name","host":"192.168.77.20","port":52830}])"));
    WindowsRelayService::Options options;
    options.refreshLoop = false;
    WindowsRelayService service(std::make_unique<NamespaceTransport>(mac), options);
    bool done = false;
    service.search(std::nullopt, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));

    ASSERT_EQ(service.found().size(), 1u);
    EXPECT_EQ(service.found()[0].host, "10.211.55.4") << "the Parallels subnet ranks first";
    const auto* record = service.relay("RELAY-1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->host, "192.168.77.20") << "the stored host still answers";
    EXPECT_EQ(record->otherHosts, QStringList{"10.211.55.4"});
    EXPECT_EQ(record->name, "WIN-PC");

    // The stored host goes silent: the record moves to the best host that answers.
    ASSERT_FALSE(ip({"-n", mac, "link", "set", "vtrb0", "down"}));
    done = false;
    service.search(std::nullopt, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(service.relay("RELAY-1")->host, "10.211.55.4");
    EXPECT_EQ(service.relay("RELAY-1")->otherHosts, QStringList{});
}

}  // namespace
