// The scanner on real sockets, inside network namespaces that this test makes and removes: a scanning
// namespace with a bridge, and two peer namespaces behind it, one whose 50 addresses answer ping and one
// whose 10 addresses ignore it. A third peer sits behind a link of its own, off the bridge. Nothing
// reaches this machine's own interfaces.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include "BridgeCheck/OUIDatabase.h"
#include "Platform/ChildProcess.h"
#include "Scanner/ICMPSweep.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"
#include "Support/MacnetsimHarness.h"
#include "Support/TemplateFixtures.h"
#include "Support/TestSupport.h"

namespace {

const char* peerMAC = "00:1b:2c:88:00:01";
const char* quietMAC = "00:0e:dd:88:00:02";

// Runs `work` on a thread of its own that has entered the namespace.
template <class Work>
auto inNamespace(const std::string& name, Work work) -> std::optional<decltype(work())> {
    std::optional<decltype(work())> result;
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered) result = work();
    });
    thread.join();
    return result;
}

// Moves the calling (main) thread into a namespace for its lifetime. Threads and processes it starts
// meanwhile are born there, which is how the engine's workers, the ARP tool and ping end up inside.
class MainThreadInNamespace {
public:
    explicit MainThreadInNamespace(const std::string& name) {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        m_entered = m_home >= 0 && target >= 0 && ::setns(target, CLONE_NEWNET) == 0;
        if (target >= 0) ::close(target);
    }
    ~MainThreadInNamespace() {
        if (m_entered) ::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0) ::close(m_home);
    }
    bool entered() const { return m_entered; }

private:
    int m_home = -1;
    bool m_entered = false;
};

class ScanNamespace : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "making network namespaces needs root; scanner socket test skipped";
        ipTool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (ipTool.isEmpty()) GTEST_SKIP() << "no `ip` tool (iproute2) to make network namespaces; test skipped";

        const QString tag = QString::number(::getpid());
        scanNS = "vtlscan" + tag + "s";
        peerNS = "vtlscan" + tag + "p";
        quietNS = "vtlscan" + tag + "q";
        sideNS = "vtlscan" + tag + "x";
        if (!makeNamespace(scanNS))
            GTEST_SKIP() << "network namespaces cannot be made here (" << lastError << "); test skipped";
        ASSERT_TRUE(makeNamespace(peerNS)) << lastError;
        ASSERT_TRUE(makeNamespace(quietNS)) << lastError;
        ASSERT_TRUE(makeNamespace(sideNS)) << lastError;

        if (!ip({"-n", scanNS, "link", "add", "vscbr0", "type", "bridge"}))
            GTEST_SKIP() << "bridges cannot be made here (" << lastError << "); test skipped";
        ASSERT_TRUE(ip({"-n", scanNS, "addr", "add", "10.88.0.1/24", "dev", "vscbr0"})) << lastError;
        ASSERT_TRUE(ip({"-n", scanNS, "link", "set", "vscbr0", "up"})) << lastError;
        ASSERT_TRUE(ip({"-n", scanNS, "link", "set", "lo", "up"})) << lastError;
        if (!bridgePeer(peerNS, "vscA", peerMAC))
            GTEST_SKIP() << "veth links cannot be made here (" << lastError << "); test skipped";
        ASSERT_TRUE(bridgePeer(quietNS, "vscB", quietMAC)) << lastError;
        ASSERT_TRUE(addAddresses(peerNS, 10, 59)) << lastError;     // 50 that answer ping
        ASSERT_TRUE(addAddresses(quietNS, 100, 109)) << lastError;  // 10 that do not
        ASSERT_TRUE(sh(quietNS, "echo 1 > /proc/sys/net/ipv4/icmp_echo_ignore_all")) << lastError;

        // Off the bridge: vscC 10.89.0.1 <-> 10.89.0.2 in its own namespace.
        ASSERT_TRUE(ip({"link", "add", "vscC", "netns", scanNS, "type", "veth", "peer", "name", "peer0", "netns", sideNS}))
            << lastError;
        ASSERT_TRUE(ip({"-n", scanNS, "addr", "add", "10.89.0.1/24", "dev", "vscC"})) << lastError;
        ASSERT_TRUE(ip({"-n", sideNS, "addr", "add", "10.89.0.2/24", "dev", "peer0"})) << lastError;
        ASSERT_TRUE(ip({"-n", sideNS, "link", "set", "peer0", "up"})) << lastError;
        ASSERT_TRUE(ip({"-n", scanNS, "link", "set", "vscC", "up"})) << lastError;
    }

    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it) EXPECT_TRUE(ip({"netns", "del", *it})) << lastError;
    }

    bool run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
        QProcess process;
        process.start(program, args);
        if (!input.isEmpty()) process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            lastError = program.toStdString() + " " + args.join(' ').toStdString() + ": did not finish";
            return false;
        }
        lastError = program.toStdString() + " " + args.join(' ').toStdString() + ": " +
                    process.readAllStandardError().trimmed().toStdString();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool ip(const QStringList& args, const QByteArray& input = {}) { return run(ipTool, args, input); }
    bool sh(const QString& ns, const QString& script) { return ip({"netns", "exec", ns, "sh", "-c", script}); }

    bool makeNamespace(const QString& name) {
        if (!ip({"netns", "add", name})) return false;
        made.push_back(name);
        return true;
    }

    // A veth from the bridge into `ns`, whose end there has the MAC given.
    bool bridgePeer(const QString& ns, const QString& bridgeEnd, const char* mac) {
        return ip({"link", "add", bridgeEnd, "netns", scanNS, "type", "veth", "peer", "name", "eth0", "netns", ns}) &&
               ip({"-n", ns, "link", "set", "eth0", "address", mac}) && ip({"-n", ns, "link", "set", "eth0", "up"}) &&
               ip({"-n", ns, "link", "set", "lo", "up"}) && ip({"-n", scanNS, "link", "set", bridgeEnd, "master", "vscbr0"}) &&
               ip({"-n", scanNS, "link", "set", bridgeEnd, "up"});
    }

    bool addAddresses(const QString& ns, int first, int last) {
        QByteArray batch;
        for (int i = first; i <= last; ++i) batch += "addr add 10.88.0." + QByteArray::number(i) + "/24 dev eth0\n";
        return ip({"-n", ns, "-batch", "-"}, batch);
    }

    QString ipTool;
    QString scanNS, peerNS, quietNS, sideNS;
    std::vector<QString> made;
    std::string lastError;
};

// One ping with the system's ping tool, the way the ping monitor sends it on Linux.
SystemScanNetwork::Ping systemPing(const QString& pingTool) {
    return [tool = pingTool.toStdString()](const std::string& ip, int waitMs, const std::string& device) -> std::optional<double> {
        const std::string wait = std::to_string(waitMs / 1000) + "." + std::to_string((waitMs % 1000) / 100);
        const auto result = ChildProcess::run(tool, {"-n", "-c", "1", "-W", wait, "-I", device, "--", ip});
        static const std::regex time("time[=<]([0-9.]+) ms");
        std::smatch match;
        if (result.exitStatus != 0 || !std::regex_search(result.output, match, time)) return std::nullopt;
        return std::stod(match[1].str());
    };
}

TEST_F(ScanNamespace, ScanOfTheSubnetFindsEveryPeer) {
    const QString pingTool = QStandardPaths::findExecutable("ping", {"/usr/bin", "/bin"});
    if (pingTool.isEmpty()) GTEST_SKIP() << "no ping tool (iputils-ping) for the per-address path; test skipped";
    SimulatedMac mac;  // the ARP tool is the stand-in's, which shows the kernel's table for this bridge
    ScopedEnv root{"VANTREL_TOOL_ROOT", std::string(VANTREL_TOOL_ROOT_BUILD)};
    ScopedEnv state{"VANTREL_SIM_STATE", mac.statePath()};

    MainThreadInNamespace inside(scanNS.toStdString());
    ASSERT_TRUE(inside.entered());
    const OUIDatabase vendors("001B2C\tATRON electronic GmbH\n000EDD\tSHURE INCORPORATED\n");
    SubnetScanner scanner(std::make_shared<SystemScanNetwork>(systemPing(pingTool)), std::make_shared<SystemScanClock>(),
                          [&](std::string_view m) { return vendors.vendor(m); }, [] { return TemplateFixtures::catalogue(); });

    const auto started = std::chrono::steady_clock::now();
    const auto ips = SubnetScan::range("10.88.0.1", "10.88.0.254");
    scanner.scan(ips, "vscbr0", "10.88.0.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.phase().kind == SubnetScanner::Phase::Kind::done; }, 60000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("scanSeconds", std::to_string(seconds));
    std::cout << "[ scan of 254 addresses took " << seconds << " s; estimate " << SubnetScan::estimatedSeconds(254) << " s ]\n";

    EXPECT_FALSE(scanner.notice());
    const auto& rows = scanner.devices();
    ASSERT_EQ(rows.size(), 60u);
    int answered = 0, quiet = 0;
    for (const auto& d : rows) {
        const int last = std::stoi(d.ip.substr(d.ip.rfind('.') + 1));
        SCOPED_TRACE(d.ip);
        if (last >= 10 && last <= 59) {
            ++answered;
            EXPECT_TRUE(d.pingMs);
            EXPECT_TRUE(d.everPinged);
            EXPECT_EQ(d.mac, peerMAC);
            EXPECT_EQ(d.vendor, "ATRON electronic GmbH");
        } else if (last >= 100 && last <= 109) {
            ++quiet;
            EXPECT_FALSE(d.pingMs);
            EXPECT_FALSE(d.everPinged);
            EXPECT_EQ(d.mac, quietMAC);
            EXPECT_EQ(d.vendor, "Shure Incorporated");
        } else {
            ADD_FAILURE() << "a row for an address that no peer has";
        }
        EXPECT_FALSE(d.offline);
        EXPECT_FALSE(d.webPort);  // nothing listens on 80 or 443
    }
    EXPECT_EQ(answered, 50);
    EXPECT_EQ(quiet, 10);
    EXPECT_EQ(scanner.cycles(), 1);
}

TEST_F(ScanNamespace, SweepOnBothKindsOfICMPSocket) {
    struct Case {
        const char* label;
        const char* pingGroups;  // who may open ping sockets: "1 0" is nobody, so the raw socket is used
    };
    for (const Case c : {Case{"raw socket", "1 0"}, Case{"ping socket", "0 2147483647"}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(sh(scanNS, QString("echo %1 > /proc/sys/net/ipv4/ping_group_range").arg(c.pingGroups))) << lastError;
        std::mutex lock;
        std::map<std::string, double> seen;
        std::vector<int> progress;
        const auto result = inNamespace(scanNS.toStdString(), [&] {
            return ICMPSweep::sweep(
                SubnetScan::range("10.88.0.1", "10.88.0.254"), "vscbr0", 2000, 0.3,
                [&](int handled) {
                    const std::lock_guard guard(lock);
                    progress.push_back(handled);
                },
                [&](const std::string& ip, double ms) {
                    const std::lock_guard guard(lock);
                    EXPECT_TRUE(seen.emplace(ip, ms).second) << "a second reply reported for " << ip;
                });
        });
        ASSERT_TRUE(result);
        // The peers that answer, and this side's own address; not the peers that ignore ping.
        std::vector<std::string> expected{"10.88.0.1"};
        for (int i = 10; i <= 59; ++i) expected.push_back("10.88.0." + std::to_string(i));
        std::vector<std::string> got;
        for (const auto& [ip, ms] : *result) got.push_back(ip);
        EXPECT_EQ(SubnetScan::sortIPs(got), expected);
        EXPECT_EQ(seen, *result);
        // Batches of 40, then the whole list.
        EXPECT_EQ(progress, (std::vector<int>{40, 80, 120, 160, 200, 240, 254}));
    }
}

TEST_F(ScanNamespace, SweepLeavesOnlyByItsInterface) {
    const auto sweepOf = [&](const std::string& ip, const std::string& device) {
        return inNamespace(scanNS.toStdString(), [&] {
            bool called = false;
            auto result = ICMPSweep::sweep({ip}, device, 2000, 0.3, [&](int) { called = true; }, [&](const std::string&, double) {});
            return std::make_pair(result, called);
        });
    };
    // Reachable through its own link only.
    const auto own = sweepOf("10.89.0.2", "vscC");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->first.size(), 1u);
    const auto wrong = sweepOf("10.89.0.2", "vscbr0");
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->first.empty());
    // An interface that is not here: nothing sent, no callback.
    for (const char* device : {"en0", ""}) {
        const auto missing = sweepOf("10.89.0.2", device);
        ASSERT_TRUE(missing);
        EXPECT_TRUE(missing->first.empty()) << device;
        EXPECT_FALSE(missing->second) << device;
    }
}

}  // namespace
