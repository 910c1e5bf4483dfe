// Devices that lose power or their cable, on real sockets: fake devices in a network namespace that this
// test makes, their clients in another, joined by a veth pair. Once a device's packets are dropped both ways
// (nothing is closed, nothing refused: the client's packets go out and nothing ever comes back), its client
// must leave "connected" by its own failure path, with the system's real times, try again at its own pace,
// and take the device back once it answers again. A device that stays up, its connection idle, stays
// connected all along: the system's probes are answered by its network stack. Nothing here reaches the
// machine's own interfaces.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Audio/QSYSClient.h"
#include "Audio/ShureReceiverClient.h"
#include "Displays/DisplayClient.h"
#include "Displays/ProjectorClient.h"
#include "FakeDisplay.h"
#include "FakeProjector.h"
#include "FakeQSYSCore.h"
#include "LEDWalls/LEDWallClient.h"
#include "NovaStar/FakeNovaStar.h"
#include "Shure/FakeShureReceiver.h"
#include "Support/ModelHarness.h"
#include "Support/TestNamespaces.h"
#include "Video/VideohubClient.h"

namespace SilentPeerNamespaceTests {

namespace {

const QString deviceAddress = QStringLiteral("10.201.7.1");
const QString clientAddress = QStringLiteral("10.201.7.2");
// A safety net only, for every wait: with the system's times a silent device is given up about 15 to 20 s
// after it fell silent, however loaded the machine is.
constexpr int deadlineMs = 60000;

std::string text(const std::string& message) { return message; }
std::string text(const QString& message) { return message.toStdString(); }

// "connected", "connecting", "failed: <message>", or "other", whatever the client's own status type.
template <class Status>
std::string label(const Status& status) {
    using Kind = decltype(status.kind);
    if (status.kind == Kind::connected) return "connected";
    if (status.kind == Kind::connecting) return "connecting";
    if (status.kind == Kind::failed) return "failed: " + text(status.message);
    return "other";
}

// One device and its client, with every status the client published.
struct Watched {
    Watched(std::string name, bool retries, bool silenced, std::shared_ptr<QObject> fake, quint16 port,
            std::function<void(Watched&)> start)
        : name(std::move(name)), retries(retries), silenced(silenced), fake(std::move(fake)), port(port),
          start(std::move(start)) {}

    std::string name;
    bool retries = true;   // the client connects again by itself
    bool silenced = true;  // the device falls silent
    std::shared_ptr<QObject> fake;
    quint16 port = 0;                      // the fake's
    std::function<void(Watched&)> start;   // makes the client and connects it
    std::shared_ptr<QObject> client;
    std::function<std::string()> status;
    std::vector<std::string> statuses;
    std::size_t mark = 0;  // statuses published before the device fell silent
    std::string lossText;  // the client's own words for a lost connection; empty: the system's description

    bool connected() const { return status() == "connected"; }
    // Statuses published from position `from` on, as text.
    std::string since(std::size_t from) const {
        std::string out;
        for (std::size_t i = from; i < statuses.size(); ++i) out += (i > from ? " / " : "") + statuses[i];
        return out;
    }
    // The first failure after the mark; none: the end.
    std::size_t failedAt() const {
        for (std::size_t i = mark; i < statuses.size(); ++i)
            if (statuses[i].rfind("failed", 0) == 0) return i;
        return statuses.size();
    }

    // Keeps the client and records each status it publishes through `signal` (once per change).
    template <class Client, class Signal>
    Client& follow(std::shared_ptr<Client> made, Signal signal) {
        Client* raw = made.get();
        client = made;
        status = [raw] { return label(raw->status()); };
        QObject::connect(raw, signal, raw, [this] {
            const std::string now = status();
            if (statuses.empty() || statuses.back() != now) statuses.push_back(now);
        });
        return *raw;
    }
};

class SilentPeerNamespace : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (const auto why = namespaces.unavailable()) GTEST_SKIP() << *why << "; silent-device test skipped";
        if (QStandardPaths::findExecutable("nft", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}).isEmpty())
            GTEST_SKIP() << "no `nft` (nftables) to drop a device's packets; silent-device test skipped";
        deviceNS = TestNamespaces::name("vtlsil", "d");
        clientNS = TestNamespaces::name("vtlsil", "c");
        ASSERT_TRUE(namespaces.make(deviceNS)) << namespaces.lastError();
        ASSERT_TRUE(namespaces.make(clientNS)) << namespaces.lastError();
        // A veth pair between the two, one address on each end.
        const QStringList steps[] = {
            {"-n", deviceNS, "link", "add", "dev0", "type", "veth", "peer", "name", "cli0", "netns", clientNS},
            {"-n", deviceNS, "addr", "add", deviceAddress + "/30", "dev", "dev0"},
            {"-n", clientNS, "addr", "add", clientAddress + "/30", "dev", "cli0"},
            {"-n", deviceNS, "link", "set", "dev0", "up"},
            {"-n", clientNS, "link", "set", "cli0", "up"},
        };
        for (const QStringList& step : steps) ASSERT_TRUE(namespaces.ip(step)) << namespaces.lastError();
        // A filter table the test can drop packets with; a system without nftables support skips.
        if (!nft({"add", "table", "inet", "silence"}))
            GTEST_SKIP() << "nftables cannot filter in a namespace here (" << namespaces.lastError()
                         << "); silent-device test skipped";
    }

    bool nft(const QStringList& args) { return namespaces.exec(deviceNS, QStringList{"nft"} + args); }

    // Drops everything to and from these ports of the device namespace, without a reset or a refusal.
    bool silence(const std::vector<quint16>& ports) {
        QString set;
        for (const quint16 port : ports) set += (set.isEmpty() ? "" : ", ") + QString::number(port);
        return nft({"add chain inet silence in { type filter hook input priority 0; }"}) &&
               nft({"add chain inet silence out { type filter hook output priority 0; }"}) &&
               nft({"add rule inet silence in tcp dport { " + set + " } drop"}) &&
               nft({"add rule inet silence out tcp sport { " + set + " } drop"});
    }
    bool answerAgain() { return nft({"delete", "table", "inet", "silence"}); }

    TestNamespaces namespaces;
    QString deviceNS, clientNS;
};

}  // namespace

TEST_F(SilentPeerNamespace, ClientsOfSilentDevicesFailRetryAndComeBackWhileALiveOneStaysConnected) {
    std::list<Watched> devices;
    {
        // The fakes listen in the device namespace; what they accept is there too.
        TestNamespaces::Entered inDevice(deviceNS);
        ASSERT_TRUE(inDevice);
        const QHostAddress address(deviceAddress);
        // A router sends its state when a connection opens and nothing more while nothing changes: a server
        // that accepts and stays quiet is one at rest. (The fake router listens on loopback addresses only.)
        for (const bool silenced : {true, false}) {
            auto hub = std::make_shared<QTcpServer>();
            ASSERT_TRUE(hub->listen(address));
            Watched& router = devices.emplace_back(
                silenced ? "Videohub" : "live Videohub", true, silenced, hub, hub->serverPort(), [](Watched& d) {
                    d.follow(std::make_shared<VideohubClient>(), &VideohubClient::statusChanged)
                        .line()
                        .connectTo(deviceAddress, d.port);
                });
            router.lossText = "Connection closed by " + deviceAddress.toStdString();
        }
        auto receiver = std::make_shared<FakeShureReceiver>();
        ASSERT_TRUE(receiver->listen(address));
        devices.emplace_back("Shure receiver", true, true, receiver, receiver->port(), [](Watched& d) {
            ShureConnection::Options options;
            options.port = d.port;
            d.follow(std::make_shared<ShureReceiverClient>(deviceAddress, options), &ShureReceiverClient::statusChanged)
                .start();
        }).lossText = ShureConnection::closedText.toStdString();
        // Two clients that poll: what they write is never acknowledged.
        auto projector = std::make_shared<FakeProjector>(deviceAddress);
        ASSERT_TRUE(projector->listening());
        devices.emplace_back("PJLink projector", true, true, projector, projector->port(), [](Watched& d) {
            ProjectorClient::Options options;
            options.port = d.port;
            d.follow(std::make_shared<ProjectorClient>(deviceAddress, options), &ProjectorClient::statusChanged)
                .start();
        });
        auto display = std::make_shared<FakeDisplay>(FakeDisplay::Dialect::samsung, deviceAddress);
        ASSERT_TRUE(display->listening());
        devices.emplace_back("Samsung display", true, true, display, display->port(), [](Watched& d) {
            DisplayClient::Options options;
            options.port = [port = d.port](Displays::Brand) { return port; };
            DisplayClient::Config config;
            config.host = deviceAddress.toStdString();
            d.follow(std::make_shared<DisplayClient>(config, options), &DisplayClient::statusChanged).start();
        });
        auto processor = std::make_shared<FakeNovaStar>(address);
        ASSERT_TRUE(processor->listen());
        devices.emplace_back("NovaStar processor", true, true, processor, processor->port(), [](Watched& d) {
            const std::string host = deviceAddress.toStdString() + ":" + std::to_string(d.port);
            const LEDWall::Config config{host, LEDWall::Brand::novastar, 8};
            d.follow(std::make_shared<LEDWallClient>(config), &LEDWallClient::changed).start();
        });
        // A Core that is lost is shown failed; the user connects again.
        auto core = std::make_shared<FakeQSYSCore>();
        ASSERT_TRUE(core->listen(address));
        devices.emplace_back("Q-SYS Core", false, true, core, core->port(), [](Watched& d) {
            QSYSClient::Options options;
            options.port = d.port;
            d.follow(std::make_shared<QSYSClient>(options), &QSYSClient::statusChanged).connectTo(deviceAddress);
        }).lossText = QSYSClient::closedText.toStdString();
    }

    // The clients, and every connection they open, live in the client namespace.
    TestNamespaces::Entered inClient(clientNS);
    ASSERT_TRUE(inClient);
    for (Watched& device : devices) device.start(device);
    const auto all = [&](const std::function<bool(const Watched&)>& test) {
        for (const Watched& device : devices)
            if (!test(device)) return false;
        return true;
    };
    // What every client went through, for a failure's message.
    const auto history = [&] {
        std::string out;
        for (const Watched& device : devices) out += "\n  " + device.name + ": " + device.since(0);
        return out;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return all([](const Watched& d) { return d.connected(); }); }, deadlineMs))
        << history();

    std::vector<quint16> silent;
    for (Watched& device : devices) {
        device.mark = device.statuses.size();
        if (device.silenced) silent.push_back(device.port);
    }
    ASSERT_TRUE(silence(silent)) << namespaces.lastError();

    // Each client of a silent device leaves "connected" by a failure of its own kind.
    const bool noticed = QTest::qWaitFor(
        [&] { return all([](const Watched& d) { return !d.silenced || d.failedAt() < d.statuses.size(); }); },
        deadlineMs);
    for (const Watched& device : devices) {
        SCOPED_TRACE(device.name);
        if (!device.silenced) continue;
        if (device.failedAt() == device.statuses.size()) {
            ADD_FAILURE() << "still " << device.status() << ": " << device.since(device.mark);
            continue;
        }
        // The words the client has for any lost connection: its own, or the system's ("Connection timed out").
        const std::string& failure = device.statuses[device.failedAt()];
        if (device.lossText.empty()) {
            EXPECT_GT(failure.size(), std::string("failed: ").size()) << failure;
        } else {
            EXPECT_EQ(failure, "failed: " + device.lossText);
        }
    }
    ASSERT_TRUE(noticed) << history();
    // A device that answers kept its connection past the system's probes, all the time the others took.
    const Watched& live = *std::next(devices.begin());
    ASSERT_EQ(live.name, "live Videohub");
    EXPECT_TRUE(live.connected());
    EXPECT_EQ(live.since(live.mark), "");

    // Those that reconnect by themselves try again, and are connected again once the device answers.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return all([](const Watched& d) {
            return !d.silenced || !d.retries || d.since(d.failedAt()).find("connecting") != std::string::npos;
        });
    }, deadlineMs)) << history();
    ASSERT_TRUE(answerAgain()) << namespaces.lastError();
    EXPECT_TRUE(QTest::qWaitFor([&] { return all([](const Watched& d) { return !d.retries || d.connected(); }); },
                                deadlineMs))
        << history();
    for (const Watched& device : devices) {
        SCOPED_TRACE(device.name);
        if (device.retries) {
            EXPECT_TRUE(device.connected()) << device.since(device.mark);
        }
    }
    // One that does not stays failed: only the user connects it again.
    const Watched& core = devices.back();
    ASSERT_EQ(core.name, "Q-SYS Core");
    EXPECT_EQ(core.status().rfind("failed", 0), 0u) << core.since(0);
}

}  // namespace SilentPeerNamespaceTests
