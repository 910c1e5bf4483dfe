// The bridge check end to end with the system's capture tool, inside network namespaces that the test
// makes: a "computer" namespace with two links into a "switch" namespace, where the links meet on one
// bridge (one network) or on two (two networks). The test broadcasts and a device's traffic stay there.
#include "Support/ModelHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "BridgeCheck/CaptureAccess.h"
#include "BridgeCheck/FakeCapture.h"
#include "Support/TestNamespaces.h"
#include "Support/FakeNetwork.h"

namespace {

using Kind = LinkState::Kind;
using PhaseKind = BridgeChecker::Phase::Kind;
using Level = BridgeFinding::Level;

// The capture sockets of the calling thread's namespace that are bound to an interface (the tool listens).
int listeningCaptures() {
    QFile table(QStringLiteral("/proc/thread-self/net/packet"));
    if (!table.open(QIODevice::ReadOnly)) return 0;
    int count = 0;
    const auto lines = table.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {  // after the header line
        const auto fields = lines[i].simplified().split(' ');
        if (fields.size() > 4 && fields[4] != "0") ++count;  // the interface index
    }
    return count;
}

// Ends the wait of a capture script before its time: the script's `sleep` runs inside the run's folder.
// True when one was found (and ended).
bool endCaptureWait(const QString& folder) {
    const QString wanted = QFileInfo(folder).canonicalFilePath();
    if (wanted.isEmpty()) return false;
    bool ended = false;
    for (const auto& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "sleep") continue;
        if (QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath() != wanted) continue;
        ended = ::kill(pid, SIGTERM) == 0 || ended;
    }
    return ended;
}

// A device on the switch: one UDP datagram to the broadcast address, out of `device`.
void deviceBroadcast(const std::string& device, const std::string& source) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) return;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size()));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    target.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const char hello[] = "stage box";
    ::sendto(fd, hello, sizeof hello, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    ::close(fd);
}

class BridgeCheckNamespace : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (const auto why = namespaces.unavailable()) GTEST_SKIP() << *why << "; bridge check namespace test skipped";
        if (!QFile::exists(QString::fromStdString(CaptureAccess::toolPath())))
            GTEST_SKIP() << "no capture tool at " << CaptureAccess::toolPath() << "; bridge check namespace test skipped";
        computer = TestNamespaces::name("vtlbr", "c");
        sw = TestNamespaces::name("vtlbr", "s");
        if (!namespaces.make(computer))
            GTEST_SKIP() << "network namespaces cannot be made here (" << namespaces.lastError() << "); test skipped";
        ASSERT_TRUE(namespaces.make(sw)) << namespaces.lastError();
        // computer brA 10.88.1.1 <-> swA, computer brB 10.88.2.1 <-> swB, computer brC (left down) <-> swC
        for (const auto& [end, peer, mac, address] :
             {std::tuple{"brA", "swA", "02:00:00:0b:00:0a", "10.88.1.1/24"},
              std::tuple{"brB", "swB", "02:00:00:0b:00:0b", "10.88.2.1/24"},
              std::tuple{"brC", "swC", "02:00:00:0b:00:0c", "10.88.3.1/24"}}) {
            if (!namespaces.ip({"link", "add", end, "netns", computer, "address", mac, "type", "veth", "peer", "name",
                                peer, "netns", sw}))
                GTEST_SKIP() << "veth links cannot be made here (" << namespaces.lastError() << "); test skipped";
            ASSERT_TRUE(namespaces.ip({"-n", computer, "addr", "add", address, "dev", end})) << namespaces.lastError();
            ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "set", peer, "up"})) << namespaces.lastError();
        }
        for (const char* end : {"brA", "brB"})
            ASSERT_TRUE(namespaces.ip({"-n", computer, "link", "set", end, "up"})) << namespaces.lastError();

        auto service = [](const char* name, const char* device, const char* ip, const char* mac) {
            ServiceInfo s = fakeService(name, device, Kind::connected, ip, "255.255.255.0");
            s.hardware->mac = mac;
            return s;
        };
        network->setServices({service("Stage", "brA", "10.88.1.1", "02:00:00:0b:00:0a"),
                              service("Office", "brB", "10.88.2.1", "02:00:00:0b:00:0b"),
                              service("Spare", "brC", "10.88.3.1", "02:00:00:0b:00:0c")});
        auto env = environment();
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        ASSERT_TRUE(temp.isValid());
    }

    void TearDown() override {
        if (broadcaster.joinable()) broadcaster.join();
        ModelTest::TearDown();
    }

    // The switch: the two links on one bridge with a device on it, or each on a bridge of its own with a
    // device on each.
    void oneBridge() {
        ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "add", "br0", "type", "bridge"})) << namespaces.lastError();
        for (const char* port : {"swA", "swB"})
            ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "set", port, "master", "br0"})) << namespaces.lastError();
        ASSERT_TRUE(namespaces.ip({"-n", sw, "addr", "add", "10.88.1.2/24", "dev", "br0"})) << namespaces.lastError();
        ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "set", "br0", "up"})) << namespaces.lastError();
        devices = {{"br0", "10.88.1.2"}};
    }
    void twoBridges() {
        for (const auto& [bridge, port, address] :
             {std::tuple{"br1", "swA", "10.88.1.2/24"}, std::tuple{"br2", "swB", "10.88.2.2/24"}}) {
            ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "add", bridge, "type", "bridge"})) << namespaces.lastError();
            ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "set", port, "master", bridge})) << namespaces.lastError();
            ASSERT_TRUE(namespaces.ip({"-n", sw, "addr", "add", address, "dev", bridge})) << namespaces.lastError();
            ASSERT_TRUE(namespaces.ip({"-n", sw, "link", "set", bridge, "up"})) << namespaces.lastError();
        }
        devices = {{"br1", "10.88.1.2"}, {"br2", "10.88.2.2"}};
    }

    // The checker works in the computer namespace: its interface test, its capture script and its test
    // broadcasts. With two ports the test drives the capture by events, not by the clock: once every
    // capture listens, the devices on the switch and the computer's test broadcasts speak in rounds until
    // the captures hold what `heard` asks for; then the script's wait is ended, and it stops the captures
    // and leaves its marker. One port sends nothing and simply captures for a second.
    using Heard = std::function<bool(const std::vector<QString>& captures)>;
    BridgeChecker::Environment checkerEnvironment(int ports, Heard heard = {}) {
        BridgeChecker::Environment env;
        env.hasInterface = [this](const std::string& device) {
            return TestNamespaces::in(computer, [&] { return CaptureAccess::hasInterface(device); }).value_or(false);
        };
        env.launch = [this](const std::string& script, const BridgeChecker::RunFiles&) {
            return TestNamespaces::in(computer, [&] { return BridgeChecker::launchScript(script); })
                .value_or(QStringLiteral("could not enter the namespace"));
        };
        env.broadcast = [this, ports, heard](std::vector<TestBroadcaster::Source> sources) {
            broadcaster = std::thread([this, ports, heard, sources] {
                TestNamespaces::Entered entered(computer);
                if (!entered) return;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
                while (listeningCaptures() < ports && std::chrono::steady_clock::now() < deadline) pause();
                const QString folder = runFolder();
                while (std::chrono::steady_clock::now() < deadline) {
                    TestNamespaces::in(sw, [&] {
                        for (const auto& [device, address] : devices) deviceBroadcast(device, address);
                        return true;
                    });
                    for (const auto& source : sources) TestBroadcaster::send(source);
                    if (heard(captures(folder))) break;
                    pause();
                }
                while (!endCaptureWait(folder) && std::chrono::steady_clock::now() < deadline) pause();
            });
        };
        env.tempRoot = temp.path();
        env.captureSeconds = ports >= 2 ? 600 : 1;  // two ports: ended by the test as soon as it has heard enough
        env.expectedEnd = std::chrono::milliseconds(2500);
        env.pollInterval = std::chrono::milliseconds(100);
        env.collectionLimit = std::chrono::minutes(3);
        return env;
    }

    // The folder of the (one) run under way, and the capture files in it.
    QString runFolder() const {
        const auto entries = folderEntries(temp.path());
        return entries.size() == 1 ? temp.filePath(entries[0]) : QString();
    }
    static std::vector<QString> captures(const QString& folder) {
        std::vector<QString> texts;
        if (folder.isEmpty()) return texts;
        for (const auto& name : QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile file(folder + '/' + name);
            texts.push_back(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
        }
        return texts;
    }

    std::vector<ServiceInfo> services(std::initializer_list<const char*> names) {
        std::vector<ServiceInfo> out;
        for (const char* name : names) out.push_back(*model->service(name));
        return out;
    }

    // Runs a check to its end; the phase it ended in.
    PhaseKind check(BridgeChecker& checker, std::initializer_list<const char*> names) {
        checker.start(services(names), *model);
        EXPECT_EQ(checker.phase().kind, PhaseKind::running) << checker.phase().message.toStdString();
        eventually([&] { return checker.phase().kind != PhaseKind::running; }, 240000);
        return checker.phase().kind;
    }

    static bool has(const std::vector<BridgeFinding>& findings, Level level, const std::string& title) {
        return std::any_of(findings.begin(), findings.end(),
                           [&](const BridgeFinding& f) { return f.level == level && f.title == title; });
    }

    TestNamespaces namespaces;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    QString computer, sw;
    QTemporaryDir temp;
    std::vector<std::pair<std::string, std::string>> devices;
    std::thread broadcaster;
};

TEST_F(BridgeCheckNamespace, OneBridgeIsFoundBridged) {
    oneBridge();
    // Each capture holds both computer addresses' test broadcasts (the file of en… is named after it).
    BridgeChecker checker(checkerEnvironment(2, [](const std::vector<QString>& texts) {
        return texts.size() == 2 && std::all_of(texts.begin(), texts.end(), [](const QString& text) {
                   return text.contains("10.88.1.1.") && text.contains("10.88.2.1.") &&
                          text.contains("10.88.1.2.");
               });
    }));
    ASSERT_EQ(check(checker, {"Stage", "Office"}), PhaseKind::done) << checker.phase().message.toStdString();

    const auto& findings = checker.findings();
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0], (BridgeFinding{Level::bridged, "Bridged: Stage and Office are the same network",
                                          "A test broadcast crossed in both directions. Something is joining these "
                                          "two networks at layer 2."}));
    // The switch's own device speaks on both links.
    EXPECT_TRUE(has(findings, Level::bridged, "1 device seen on both Stage and Office"));
    EXPECT_EQ(BridgeVerdict::overall(findings), Level::bridged);
    ASSERT_EQ(checker.ports().size(), 2u);
    EXPECT_GE(checker.ports()[1].report.markersFrom.at("10.88.1.1"), 1);
    EXPECT_GE(checker.ports()[0].report.markersFrom.at("10.88.2.1"), 1);
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckNamespace, TwoBridgesLookSeparate) {
    twoBridges();
    // Each capture holds its own side's test broadcast and its device; more rounds would change nothing.
    BridgeChecker checker(checkerEnvironment(2, [](const std::vector<QString>& texts) {
        return texts.size() == 2 && texts[0].contains("10.88.1.1.") && texts[0].contains("10.88.1.2.") &&
               texts[1].contains("10.88.2.1.") && texts[1].contains("10.88.2.2.");
    }));
    ASSERT_EQ(check(checker, {"Stage", "Office"}), PhaseKind::done) << checker.phase().message.toStdString();

    const auto& findings = checker.findings();
    EXPECT_TRUE(has(findings, Level::info, "Stage and Office look separate")) << findings.size();
    EXPECT_EQ(BridgeVerdict::overall(findings), Level::info);
    ASSERT_EQ(checker.ports().size(), 2u);
    for (const auto& port : checker.ports()) {
        EXPECT_GE(port.report.frameCount, 1) << port.name;
        EXPECT_EQ(port.report.devices.size(), 1u) << port.name;  // the switch's device, not this computer
    }
    EXPECT_FALSE(checker.ports()[1].report.markersFrom.contains("10.88.1.1"));
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckNamespace, AnInterfaceTheToolCannotOpenHeardNothing) {
    oneBridge();  // brC is down: the capture tool refuses it and its capture stays empty
    BridgeChecker checker(checkerEnvironment(0));
    ASSERT_EQ(check(checker, {"Spare"}), PhaseKind::done) << checker.phase().message.toStdString();
    ASSERT_EQ(checker.ports().size(), 1u);
    EXPECT_EQ(checker.ports()[0].report, PortReport("brC"));
    EXPECT_EQ(checker.findings(), (std::vector<BridgeFinding>{{Level::info, "No traffic heard on Spare",
                                                               "Nothing arrived during the capture \u2014 check the "
                                                               "cable, link, and that devices are powered."}}));
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

TEST_F(BridgeCheckNamespace, AnInterfaceOnlyTheSimulatedMacHasCapturesNothing) {
    BridgeChecker checker(checkerEnvironment(0));
    network->setServices({fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.42", "255.255.255.0")});
    refreshNow();
    checker.start(services({"Wi-Fi"}), *model);
    EXPECT_EQ(checker.phase().kind, PhaseKind::failed);
    EXPECT_EQ(checker.phase().message, BridgeChecker::missingInterfaceMessage("en0"));
    EXPECT_TRUE(folderEntries(temp.path()).isEmpty());
}

}  // namespace
