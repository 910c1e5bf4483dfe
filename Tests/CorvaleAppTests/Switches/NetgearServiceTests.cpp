// The NETGEAR service against fake M4250 switches on 127.0.0.2 and 127.0.0.3 (HTTPS, certificates made by
// openssl), with an in-memory keychain and an ARP table the test writes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <mutex>

#include "Http/TestCertificates.h"
#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"
#include "Netgear/FakeNetgearSwitch.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Support/KeychainSupport.h"
#include "Support/SteppedClocks.h"
#include "Switches/NetgearService.h"

namespace NetgearServiceTests {

namespace {

using State = NetgearService::State;
using Json = nlohmann::json;

const std::string switchMAC = "0050c2aabbcc";

struct Made {
    QTemporaryDir dir;
    std::optional<FakeHttp::Certificates::Files> a, b;
    std::optional<QString> pinA, pinB;
};

const Made& certificates() {
    static Made made;
    static bool once = [] {
        made.a = FakeHttp::Certificates::make(made.dir.path(), "a");
        made.b = FakeHttp::Certificates::make(made.dir.path(), "b");
        if (made.a) made.pinA = FakeHttp::Certificates::pin(made.a->certificate);
        if (made.b) made.pinB = FakeHttp::Certificates::pin(made.b->certificate);
        return true;
    }();
    (void)once;
    return made;
}

QSslConfiguration tls(const std::optional<FakeHttp::Certificates::Files>& files) {
    return FakeHttp::tlsFromFiles(files->certificate, files->key).value_or(QSslConfiguration());
}

class NetgearServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        Keychain::setBackend(keychain);
        ASSERT_TRUE(certificates().pinA && certificates().pinB) << "openssl could not make the test certificates";
    }
    void TearDown() override {
        service.reset();
        Keychain::setBackend(nullptr);
    }

    // Fake switches on 127.0.0.2 and, when asked, 127.0.0.3, both on one port as real switches are.
    void startFakes(bool two = false) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            FakeNetgear::Switch::Options first;
            first.tls = tls(certificates().a);
            fake = std::make_unique<FakeNetgear::Switch>(first);
            ASSERT_TRUE(fake->listen());
            if (!two) return;
            FakeNetgear::Switch::Options second;
            second.address = QHostAddress("127.0.0.3");
            second.port = fake->port();
            second.tls = tls(certificates().b);
            second.name = "Side rack";
            second.mac = "00:50:C2:11:22:33";
            other = std::make_unique<FakeNetgear::Switch>(second);
            if (other->listen()) return;
        }
        FAIL() << "no port free on both addresses";
    }

    void makeService(std::chrono::milliseconds timeout = std::chrono::milliseconds(10'000), int port = 0) {
        NetgearService::Options options;
        options.port = port ? port : fake->port();
        options.requestTimeout = timeout;
        options.readARP = [arp = arp](const std::string&) {
            std::lock_guard lock(arp->lock);
            return arp->text;
        };
        options.now = [this] { return clocks.date(); };
        options.monotonic = [this] { return clocks.steady; };
        service = std::make_unique<NetgearService>(options);
    }

    void setARP(std::string text) {
        std::lock_guard lock(arp->lock);
        arp->text = std::move(text);
    }

    // Runs an operation that takes a completion and waits for it.
    void run(const std::function<void(NetgearService::Done)>& operation) {
        bool over = false;
        operation([&] { over = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    }

    // A new switch, once the read that follows its adding has ended (without a login: at once).
    NetgearService::Switch added(const std::string& host) {
        const auto record = service->add(host);
        EXPECT_TRUE(QTest::qWaitFor([&] { return service->state(record.id).has_value(); }, 60000));
        return record;
    }

    // A saved switch at 127.0.0.2, logged in with admin / pw.
    NetgearService::Switch loggedIn() {
        const auto record = added("127.0.0.2");
        run([&](auto done) { service->logIn(record.id, "admin", "pw", done); });
        settleKeychain();
        return *std::find_if(service->switches().begin(), service->switches().end(),
                             [&](const auto& s) { return s.id == record.id; });
    }

    std::optional<State> stateOf(const NetgearService::Switch& record) const { return service->state(record.id); }

    QTemporaryDir folder;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    struct ARP {
        std::mutex lock;
        std::string text;
    };
    std::shared_ptr<ARP> arp = std::make_shared<ARP>();
    std::unique_ptr<FakeNetgear::Switch> fake, other;
    std::unique_ptr<NetgearService> service;
    SteppedClocks clocks;
};

TEST_F(NetgearServiceTest, SwitchesAreAddedOnceByExactTextAndSavedCompactly) {
    startFakes();
    makeService();
    const auto first = service->add(" \t10.0.0.5 ");
    EXPECT_EQ(first.host, "10.0.0.5");
    EXPECT_EQ(service->add("10.0.0.5").id, first.id);
    EXPECT_NE(service->add("10.0.0.05").id, first.id);  // hosts compare as text
    EXPECT_EQ(service->switches().size(), 2u);
    const std::string stored = Defaults::value(NetgearService::switchesKey).toString().toStdString();
    EXPECT_EQ(stored, "[{\"host\":\"10.0.0.5\",\"id\":\"" + first.id.string() + "\"},{\"host\":\"10.0.0.05\",\"id\":\"" +
                          service->switches()[1].id.string() + "\"}]");

    // A new service reads them back.
    service.reset();
    makeService();
    ASSERT_EQ(service->switches().size(), 2u);
    EXPECT_EQ(service->switches()[0], first);
}

TEST_F(NetgearServiceTest, AListStoredWithEveryFieldReadsBackAndIsWrittenAsItWas) {
    startFakes();
    const std::string stored =
        R"({"host":"127.0.0.5","id":"6F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B","mac":"a4b1c2d3e4f5","name":"FOH rack"})";
    Defaults::set(NetgearService::switchesKey, QString::fromStdString("[" + stored + "]"));
    makeService();
    ASSERT_EQ(service->switches().size(), 1u);
    EXPECT_EQ(service->switches()[0], (NetgearSwitch{*Uuid::parse("6F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"), "127.0.0.5",
                                                     "a4b1c2d3e4f5", "FOH rack"}));
    const auto second = service->add("127.0.0.6");
    EXPECT_EQ(Defaults::value(NetgearService::switchesKey).toString().toStdString(),
              "[" + stored + R"(,{"host":"127.0.0.6","id":")" + second.id.string() + "\"}]");
}

TEST_F(NetgearServiceTest, AnUnreadableListIsKeptAsideBeforeTheNextChangeOverwritesIt) {
    startFakes();
    const QString unreadable = R"([{"host":"10.0.0.5","id":"6F1C2E9A-3B4D-4E5F-8A9B-0C1D2E3F4A5B"},{"host":"10.0.0.6"}])";
    Defaults::set(NetgearService::switchesKey, unreadable);
    makeService();
    EXPECT_TRUE(service->switches().empty());
    service->add("10.0.0.7");
    EXPECT_EQ(Defaults::value(NetgearService::unreadableKey).toString(), unreadable);
    EXPECT_NE(Defaults::value(NetgearService::switchesKey).toString(), unreadable);
}

TEST_F(NetgearServiceTest, FirstLogInLearnsTheSwitchReadsItAndMapsItsPorts) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    EXPECT_EQ(record.mac, switchMAC);
    EXPECT_EQ(record.name, "Stage rack");
    EXPECT_EQ(stateOf(record), State::ready());
    // The login lives under the MAC account only.
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(keychain->items()[0].account, "mac:" + switchMAC);
    EXPECT_EQ(keychain->items()[0].label, "Vantrel \u2014 NETGEAR Stage rack");
    EXPECT_EQ(Json::parse(keychain->items()[0].secret), (Json{{"user", "admin"}, {"password", "pw"}}));
    // The first certificate was pinned under the address, then moved to the MAC.
    const auto pins = Defaults::textMap(CertificatePins::switchStore);
    EXPECT_EQ(pins, (std::map<std::string, std::string>{{switchMAC, certificates().pinA->toStdString()}}));

    const auto& live = service->live().at(record.id);
    ASSERT_EQ(live.ports.size(), 4u);
    EXPECT_EQ(live.ports[0].poeMilliwatts, 4500);
    EXPECT_EQ(live.fdb.size(), 3u);
    // The device on port 1 is mapped, and the neighbour switch (not saved here) on the uplink; entries the
    // switch did not learn are not.
    ASSERT_TRUE(service->portMap().count("aabbcc000001"));
    EXPECT_EQ(service->portMap().at("aabbcc000001").port, 1);
    EXPECT_EQ(service->portMap().at("aabbcc000001").switchName, "Stage rack");
    EXPECT_EQ(service->portMap().at("0050c2112233").port, 24);
    EXPECT_FALSE(service->portMap().count("aabbcc000009"));
    EXPECT_EQ(service->names().at("0050c2112233"), "sw-b");
    EXPECT_TRUE(service->portMapUpdated().has_value());

    // Every request asked for JSON; only the ones with a body said so; the token rode on all but the login.
    for (const auto& request : fake->server().requests()) {
        EXPECT_EQ(request.header("accept"), "application/json");
        EXPECT_EQ(request.headers.contains("content-type"), !request.body.isEmpty()) << request.target.toStdString();
        EXPECT_EQ(request.header("authorization").startsWith("Bearer tok-"), request.path != "/api/v1/login");
    }
}

// The port map's age, by which the scan window refreshes a map older than 20 s, counts on the monotonic clock:
// the wall clock set back an hour neither stops it for that hour nor does one set on add the hour. The map's
// time stamp follows the wall clock.
TEST_F(NetgearServiceTest, ThePortMapsAgeCountsOnTheMonotonicClock) {
    using namespace std::chrono_literals;
    startFakes();
    makeService();
    EXPECT_EQ(service->portMapAge(), std::nullopt);
    loggedIn();
    EXPECT_EQ(service->portMapAge(), 0ms);
    EXPECT_EQ(service->portMapUpdated(), clocks.date());
    clocks.advance(12s);
    clocks.step(-1h);
    EXPECT_EQ(service->portMapAge(), 12s);
    clocks.advance(13s);
    clocks.step(2h);
    EXPECT_EQ(service->portMapAge(), 25s);
}

TEST_F(NetgearServiceTest, AWrongPasswordLeavesTheSwitchNeedingALoginWithTheSwitchsMessage) {
    startFakes();
    makeService();
    const auto record = added("127.0.0.2");
    run([&](auto done) { service->logIn(record.id, "admin", "wrong", done); });
    EXPECT_EQ(stateOf(record), State::needsLogin("Invalid user name or password"));
    EXPECT_TRUE(keychain->items().empty());
}

TEST_F(NetgearServiceTest, AnExpiredSessionSignsInOnceAndRepeatsTheRequestOnce) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    fake->server().clearLog();
    fake->expireTokens();
    run([&](auto done) { service->refresh(record.id, done); });
    EXPECT_EQ(stateOf(record), State::ready());
    EXPECT_EQ(fake->server().requests("/api/v1/login").size(), 1);
    EXPECT_EQ(fake->server().requests("/api/v1/device_info").size(), 2);  // 401, then the repeat
}

TEST_F(NetgearServiceTest, NoAnswerFailsWithTheSwitchsAddress) {
    startFakes();
    // A port nobody listens on refuses at once; a silent switch runs into the (short) limit.
    struct Case {
        const char* what;
        bool silent;
    };
    for (const Case& c : {Case{"closed port", false}, Case{"silent switch", true}}) {
        SCOPED_TRACE(c.what);
        keychain->removeAll(NetgearService::keychainService);
        Defaults::remove(NetgearService::switchesKey);
        int port = fake->port();
        if (!c.silent) {
            fake.reset();
        } else {
            fake->server().setSilent(true);
        }
        makeService(std::chrono::milliseconds(300), port);
        const auto record = added("127.0.0.2");
        service->saveLogin({"admin", "pw"}, record);
        run([&](auto done) { service->refresh(record.id, done); });
        const std::string message = "No answer from 127.0.0.2:" + std::to_string(port) +
                                    ". Is this an M4250/M4300/M4350 with current firmware?";
        // Without a session the sign-in failed, which says why a login is needed.
        EXPECT_EQ(stateOf(record), State::needsLogin(message));
        service.reset();
        if (!fake) startFakes();
    }
}

TEST_F(NetgearServiceTest, AChangedCertificateIsRefusedUntilTrustedAnew) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    fake->server().setCertificate(tls(certificates().b));
    fake->server().clearLog();
    run([&](auto done) { service->refresh(record.id, done); });
    EXPECT_EQ(stateOf(record), State::failed("This switch's HTTPS certificate changed since you first connected. If it was "
                                             "reset or replaced, choose \u201CTrust New Certificate\u201D."));
    EXPECT_EQ(fake->server().bytesReceived(), 0);
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at(switchMAC), certificates().pinA->toStdString());

    QSignalSpy spy(service.get(), &NetgearService::changed);
    service->trustNewCertificate(record.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(record) == State::ready(); }, 60000));
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at(switchMAC), certificates().pinB->toStdString());
}

TEST_F(NetgearServiceTest, APoEWriteIsOneRequestWithTheRecordOfTheLastRead) {
    startFakes();
    makeService();
    // A switch that answers only the PoE read of every port: a write needs no read of its one port.
    fake->answersPortPoERead = false;
    const auto record = loggedIn();
    fake->poe[3]["priority"] = "critical";  // changed on the switch since the read
    fake->server().clearLog();
    run([&](auto done) { service->setPoE(record.id, 3, false, false, done); });
    // The write, then the read that follows it.
    auto sent = fake->server().requests("/api/v1/swcfg_poe");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/api/v1/swcfg_poe?portid=3");
    EXPECT_EQ(Json::parse(sent[0].body.toStdString()),
              (Json{{"poePortConfig",
                     {{"portid", 3}, {"enable", false}, {"currentPower", 2100}, {"classification", 3}, {"powerLimit", 15400},
                      {"status", 2}, {"priority", "high"}, {"powerLimitMode", "dot3af"}}}}));
    EXPECT_EQ(sent[1].target, "/api/v1/swcfg_poe?portid=ALL");
    EXPECT_EQ(service->lastAction(), "PoE off on port 3");
    EXPECT_EQ(fake->poe[3]["enable"], false);
    EXPECT_EQ(service->live().at(record.id).poe.size(), 2u);

    // A power-cycle sends the record with "reset" and the port's "enable" as it was read.
    fake->server().clearLog();
    run([&](auto done) { service->setPoE(record.id, 1, std::nullopt, true, done); });
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on port 1");
    EXPECT_EQ(fake->powerCycles, 1);
    sent = fake->server().requests("/api/v1/swcfg_poe");
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(Json::parse(sent[0].body.toStdString()),
              (Json{{"poePortConfig",
                     {{"portid", 1}, {"enable", true}, {"reset", true}, {"currentPower", 4500}, {"classification", 5},
                      {"powerLimit", 30000}, {"status", 2}, {"priority", "low"}, {"powerLimitMode", "dot3at"}}}}));

    // A port without PoE: nothing is sent.
    fake->server().clearLog();
    run([&](auto done) { service->setPoE(record.id, 7, true, false, done); });
    EXPECT_EQ(stateOf(record), State::failed("No PoE settings reported for port 7."));
    EXPECT_TRUE(fake->server().requests().isEmpty());
}

TEST_F(NetgearServiceTest, ThePowerCycleOfTheScannerFindsTheSwitchByItsMACAndReadsItFirst) {
    startFakes();
    makeService();
    fake->answersPortPoERead = false;
    const auto first = loggedIn();
    // A fresh service: the switch is saved and its login kept, but it was never read.
    service.reset();
    makeService();
    ASSERT_TRUE(service->live().empty());
    fake->server().clearLog();
    run([&](auto done) { service->powerCycle("00-50-C2-AA-BB-CC", 1, done); });
    EXPECT_EQ(service->lastAction(), "Power-cycled PoE on port 1");
    EXPECT_EQ(fake->powerCycles, 1);
    std::vector<std::string> poe;
    for (const auto& r : fake->server().requests("/api/v1/swcfg_poe")) poe.push_back(r.method.toStdString() + " " + r.target.toStdString());
    EXPECT_EQ(poe, (std::vector<std::string>{"GET /api/v1/swcfg_poe?portid=ALL", "POST /api/v1/swcfg_poe?portid=1",
                                             "GET /api/v1/swcfg_poe?portid=ALL"}));
    // Not a MAC address: nothing happens.
    run([&](auto done) { service->powerCycle("stage", 1, done); });
    EXPECT_EQ(fake->powerCycles, 1);
    (void)first;
}

TEST_F(NetgearServiceTest, PortEnableSendsTheWholeRecordAndAnErrorStatusIsNeverASuccess) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    run([&](auto done) { service->setPortEnabled(record.id, 5, false, done); });
    EXPECT_EQ(service->lastAction(), "Port 5 disabled");
    const auto writes = fake->server().requests("/api/v1/swcfg_port");
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[1].method, "POST");
    EXPECT_EQ(Json::parse(writes[1].body.toStdString()),
              (Json{{"switchPortConfig", {{"portId", 5}, {"description", ""}, {"adminMode", false}, {"speed", 1}, {"mtu", 1518}}}}));
    EXPECT_EQ(fake->ports[5]["adminMode"], false);

    // A proxy's error page in JSON, without the switch's envelope.
    fake->server().failPath("/api/v1/swcfg_port", FakeHttp::Response::json("{}", 502), 2);
    run([&](auto done) { service->setPortEnabled(record.id, 5, true, done); });
    EXPECT_EQ(stateOf(record), State::failed("The switch returned HTTP 502."));
    EXPECT_EQ(service->lastAction(), "Port 5 disabled");

    // A server error with an empty body is reported by its status, not as a reply that isn't JSON.
    fake->server().failPath("/api/v1/swcfg_port", FakeHttp::Response::text({}, 500), 2);
    run([&](auto done) { service->setPortEnabled(record.id, 5, true, done); });
    EXPECT_EQ(stateOf(record), State::failed("The switch returned HTTP 500."));
    EXPECT_EQ(service->lastAction(), "Port 5 disabled");
}

TEST_F(NetgearServiceTest, APortVLANChangeCreatesTheMissingVLANsFirst) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    Netgear::PortVLANConfig trunk;
    trunk.mode = "trunk";
    trunk.nativeVlan = 1;
    trunk.allowed = {"10", "20", "30-35"};
    fake->server().clearLog();
    bool result = false;
    run([&](auto done) {
        service->setPortVLAN(record.id, 7, trunk, {{10, "Stage"}}, [&, done](bool ok) {
            result = ok;
            done();
        });
    });
    EXPECT_TRUE(result);
    std::vector<std::string> vlanRequests;
    for (const auto& r : fake->server().requests("/api/v1/swcfg_vlan"))
        vlanRequests.push_back(r.method.toStdString() + " " + r.target.toStdString());
    EXPECT_EQ(vlanRequests, (std::vector<std::string>{"GET /api/v1/swcfg_vlan?vlanid=1", "GET /api/v1/swcfg_vlan?vlanid=10",
                                                      "POST /api/v1/swcfg_vlan?vlanid=10", "GET /api/v1/swcfg_vlan?vlanid=20"}));
    EXPECT_EQ(fake->vlans.at(10), "Stage");
    const auto port = fake->server().requests("/api/v1/dot1q_sw_port_config");
    ASSERT_EQ(port.size(), 1);
    EXPECT_EQ(port[0].body, R"({"dot1q_sw_port_config":{"accessVlan":1,"allowedVlanList":["10","20","30-35"],"configMode":"trunk","nativeVlan":"1"}})");
    EXPECT_EQ(service->lastAction(), "Port 7 VLAN updated \u2014 not saved yet (Save Config keeps it after a reboot).");
    EXPECT_TRUE(service->unsaved().count(record.id));
    EXPECT_EQ(service->vlanNames().at(record.id).at(10), "Stage");

    // Without a name given (an empty one, or none at all), a missing VLAN is named after its number.
    trunk.allowed = {"40", "41"};
    fake->server().clearLog();
    result = false;
    run([&](auto done) {
        service->setPortVLAN(record.id, 7, trunk, {{40, ""}}, [&, done](bool ok) {
            result = ok;
            done();
        });
    });
    EXPECT_TRUE(result);
    EXPECT_EQ(fake->vlans.at(40), "VLAN 40");
    ASSERT_TRUE(fake->vlans.count(41));
    EXPECT_EQ(fake->vlans.at(41), "VLAN 41");
    EXPECT_EQ(service->vlanNames().at(record.id).at(41), "VLAN 41");
    EXPECT_EQ(fake->server().requests("/api/v1/dot1q_sw_port_config").size(), 1);
    EXPECT_EQ(stateOf(record), State::ready());

    NetgearService::VLANResult read;
    run([&](auto done) {
        service->portVLAN(record.id, 7, [&, done](const NetgearService::VLANResult& r) {
            read = r;
            done();
        });
    });
    ASSERT_TRUE(read.config);
    EXPECT_EQ(read.config->allowed, (std::vector<std::string>{"40", "41"}));
}

TEST_F(NetgearServiceTest, SaveClearsTheUnsavedMarkAndARebootEndsTheSession) {
    startFakes();
    makeService();
    const auto record = loggedIn();
    Netgear::PortVLANConfig access;
    access.mode = "access";
    access.accessVlan = 20;
    run([&](auto done) { service->setPortVLAN(record.id, 1, access, {}, [done](bool) { done(); }); });
    ASSERT_TRUE(service->unsaved().count(record.id));
    run([&](auto done) { service->saveConfig(record.id, done); });
    EXPECT_EQ(fake->configSaves, 1);
    EXPECT_EQ(service->lastAction(), "Saved running config to startup");
    EXPECT_FALSE(service->unsaved().count(record.id));
    EXPECT_EQ(fake->server().requests("/api/v1/config_copy").back().body, "{}");

    run([&](auto done) { service->reboot(record.id, done); });
    EXPECT_EQ(fake->reboots, 1);
    EXPECT_EQ(fake->server().requests("/api/v1/device_reboot").back().body, R"({"deviceReboot":{"afterSecs":2}})");
    EXPECT_EQ(service->lastAction(), "Rebooting \u2014 it'll be back in a couple of minutes.");
    const int logins = fake->server().requests("/api/v1/login").size();
    run([&](auto done) { service->refresh(record.id, done); });
    EXPECT_EQ(fake->server().requests("/api/v1/login").size(), logins + 1);
}

// What another client would meet: the agent takes a save and a reboot only in their documented form.
TEST_F(NetgearServiceTest, TheSwitchRefusesASaveOrRebootInAnyOtherForm) {
    startFakes();
    const auto send = [&](const QByteArray& target, const QByteArray& body, const QByteArray& token = {}) {
        HttpClient::Request request;
        request.url = fake->server().url(QString::fromLatin1(target));
        request.method = "POST";
        request.body = body;
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        if (!token.isEmpty()) request.headers.append({"Authorization", "Bearer " + token});
        request.acceptTLSErrors = [](const QList<QSslError>&, const QSslCertificate&) { return true; };
        std::optional<HttpClient::Result> result;
        HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
        return result.value_or(HttpClient::Result());
    };
    const auto login = send("/api/v1/login", R"({"login":{"username":"admin","password":"pw"}})");
    ASSERT_TRUE(login.arrived());
    const QByteArray token =
        QByteArray::fromStdString(Json::parse(login.body.toStdString(), nullptr, false)["login"].value("token", ""));
    ASSERT_FALSE(token.isEmpty());

    const struct {
        const char* target;
        const char* body;
        bool taken;
    } cases[] = {
        {"/api/v1/config_copy?directive=rtos", "{}", true},
        {"/api/v1/config_copy", "{}", false},
        {"/api/v1/config_copy?directive=", "{}", false},
        {"/api/v1/config_copy?directive=nvram", "{}", false},
        {"/api/v1/config_copy?directive=rtos", "", false},
        {"/api/v1/config_copy?directive=rtos", "[]", false},
        {"/api/v1/device_reboot", R"({"deviceReboot":{"afterSecs":2}})", true},
        {"/api/v1/device_reboot", R"({"deviceReboot":{"afterSecs":0}})", true},
        {"/api/v1/device_reboot", "{}", false},
        {"/api/v1/device_reboot", "", false},
        {"/api/v1/device_reboot", R"({"afterSecs":2})", false},
        {"/api/v1/device_reboot", R"({"deviceReboot":{}})", false},
        {"/api/v1/device_reboot", R"({"deviceReboot":{"afterSecs":"2"}})", false},
        {"/api/v1/device_reboot", R"({"deviceReboot":{"afterSecs":-1}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.body);
        const int saves = fake->configSaves, reboots = fake->reboots;
        const auto reply = send(c.target, c.body, token);
        ASSERT_TRUE(reply.arrived());
        const Json resp = Json::parse(reply.body.toStdString(), nullptr, false).value("resp", Json::object());
        EXPECT_EQ(*reply.status, c.taken ? 200 : 400);
        EXPECT_EQ(resp.value("status", ""), c.taken ? "success" : "failure");
        EXPECT_EQ(resp.value("respCode", -1) == 0, c.taken);
        EXPECT_EQ(fake->configSaves + fake->reboots - saves - reboots, c.taken ? 1 : 0);
    }
    // Without the session's token nothing is taken at all.
    const auto unauthorised = send("/api/v1/config_copy?directive=rtos", "{}");
    ASSERT_TRUE(unauthorised.arrived());
    EXPECT_EQ(unauthorised.status, 401);
}

TEST_F(NetgearServiceTest, AWriteToASwitchRemovedMeanwhileReportsNothingAsDone) {
    startFakes();
    makeService();
    Netgear::PortVLANConfig access;
    access.mode = "access";
    access.accessVlan = 20;
    struct Case {
        const char* what;
        QByteArray removeAt;  // the switch is removed when this request reaches it; empty: before the write
        std::function<void(const Uuid&, NetgearService::Done)> write;
        QByteArray notSent;
    };
    const Case cases[] = {
        {"port enable", "/api/v1/swcfg_port", [&](const Uuid& id, auto done) { service->setPortEnabled(id, 5, false, done); },
         "/api/v1/swcfg_port"},
        {"port VLAN",
         "/api/v1/swcfg_vlan",
         [&](const Uuid& id, auto done) {
             service->setPortVLAN(id, 1, access, {}, [done](bool ok) {
                 EXPECT_FALSE(ok);
                 done();
             });
         },
         "/api/v1/dot1q_sw_port_config"},
        {"new VLAN",
         "/api/v1/swcfg_vlan",
         [&](const Uuid& id, auto done) {
             auto missing = access;
             missing.accessVlan = 40;
             service->setPortVLAN(id, 1, missing, {{40, "Lights"}}, [done](bool ok) {
                 EXPECT_FALSE(ok);
                 done();
             });
         },
         "/api/v1/swcfg_vlan"},
        {"save", {}, [&](const Uuid& id, auto done) { service->saveConfig(id, done); }, "/api/v1/config_copy"},
        {"reboot", {}, [&](const Uuid& id, auto done) { service->reboot(id, done); }, "/api/v1/device_reboot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = loggedIn();
        const auto before = service->lastAction();
        fake->server().clearLog();
        if (c.removeAt.isEmpty()) service->remove(record.id);
        const auto connection = QObject::connect(&fake->server(), &FakeHttp::Server::received, [&](const FakeHttp::Request& r) {
            if (r.path == c.removeAt) service->remove(record.id);
        });
        run([&](auto done) { c.write(record.id, done); });
        QObject::disconnect(connection);
        QList<QByteArray> writes;
        for (const auto& r : fake->server().requests(c.notSent))
            if (r.method == "POST") writes.push_back(r.target);
        EXPECT_TRUE(writes.isEmpty()) << writes.join(' ').toStdString();
        EXPECT_EQ(service->lastAction(), before);
        EXPECT_FALSE(service->unsaved().count(record.id));
        EXPECT_FALSE(service->vlanNames().count(record.id) && service->vlanNames().at(record.id).count(40));
        EXPECT_FALSE(stateOf(record).has_value());
        EXPECT_EQ(fake->reboots, 0);
        EXPECT_EQ(fake->configSaves, 0);
    }
}

// The keychain may keep a switch's first sign-in waiting (its unlock window) for as long as the user leaves
// it open; a switch removed meanwhile is sent nothing at all, and nothing is reported for it.
TEST_F(NetgearServiceTest, ASwitchRemovedWhileItsSignInWaitsForTheKeychainIsSentNothing) {
    startFakes();
    keychain->insert({NetgearService::keychainService, "mac:" + switchMAC, "Vantrel \u2014 NETGEAR Stage rack",
                      R"({"user":"admin","password":"pw"})"});
    const Uuid id = *Uuid::parse("6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10");
    struct Case {
        const char* what;
        std::function<void(NetgearService::Done)> write;
    };
    const Case cases[] = {
        {"port enable", [&](auto done) { service->setPortEnabled(id, 5, false, done); }},
        {"save", [&](auto done) { service->saveConfig(id, done); }},
        {"reboot", [&](auto done) { service->reboot(id, done); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh launch: the switch is saved, its login is in the keychain and not read yet.
        Defaults::set(NetgearService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":")" + id.string() +
                                                                          R"(","mac":")" + switchMAC + "\"}]"));
        makeService();
        fake->server().clearLog();
        keychain->hold();
        bool over = false;
        c.write([&] { over = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
        service->remove(id);
        keychain->release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
        settleKeychain();
        EXPECT_TRUE(fake->server().requests().isEmpty()) << fake->server().requests().front().target.toStdString();
        EXPECT_EQ(service->lastAction(), std::nullopt);
        EXPECT_FALSE(service->state(id).has_value());
        EXPECT_TRUE(service->unsaved().empty());
        EXPECT_EQ(fake->configSaves, 0);
        EXPECT_EQ(fake->reboots, 0);
    }
}

// A switch removed while the login of a repeat (after a lost session) or of the user's sign-in is on its
// way gets nothing more once the switch has answered it, and nothing is reported for it.
TEST_F(NetgearServiceTest, ASwitchRemovedWhileItsLoginIsUnderWayIsSentNothingMore) {
    startFakes();
    makeService();
    struct Case {
        const char* what;
        std::function<void(const Uuid&, NetgearService::Done)> operation;
    };
    const Case cases[] = {
        {"PoE write repeated", [&](const Uuid& id, auto done) { service->setPoE(id, 3, false, false, done); }},
        {"save repeated", [&](const Uuid& id, auto done) { service->saveConfig(id, done); }},
        {"reboot repeated", [&](const Uuid& id, auto done) { service->reboot(id, done); }},
        {"the user's sign-in", [&](const Uuid& id, auto done) { service->logIn(id, "admin", "pw", done); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = loggedIn();
        const auto lastAction = service->lastAction();
        const auto poe = fake->poe;
        // The session is lost: the first request is refused and the repeat signs in first.
        fake->expireTokens();
        fake->server().clearLog();
        const auto connection = QObject::connect(&fake->server(), &FakeHttp::Server::received, [&](const FakeHttp::Request& r) {
            if (r.path == "/api/v1/login") service->remove(record.id);
        });
        run([&](auto done) { c.operation(record.id, done); });
        QObject::disconnect(connection);
        const auto requests = fake->server().requests();
        ASSERT_FALSE(requests.isEmpty());
        EXPECT_EQ(requests.back().path, "/api/v1/login") << "a request followed the login";
        EXPECT_EQ(service->lastAction(), lastAction);
        EXPECT_FALSE(stateOf(record).has_value());
        EXPECT_FALSE(service->unsaved().count(record.id));
        EXPECT_EQ(fake->poe, poe);
        EXPECT_EQ(fake->configSaves, 0);
        EXPECT_EQ(fake->reboots, 0);
    }
}

TEST_F(NetgearServiceTest, TwoSwitchesAreReadTogetherAndRemovalTakesTheirEntriesAway) {
    startFakes(true);
    makeService();
    const auto first = loggedIn();
    const auto second = added("127.0.0.3");
    run([&](auto done) { service->logIn(second.id, "admin", "pw", done); });
    other->fdb = Json::array({{{"mac", "AA:BB:CC:00:00:77"}, {"interface", 3}, {"vlanId", 1}, {"entryType", 8}}});
    // The first switch learns it too, on its uplink toward the second: that entry does not count.
    fake->fdb.push_back({{"mac", "AA:BB:CC:00:00:77"}, {"interface", 24}, {"vlanId", 1}, {"entryType", 1}});
    run([&](auto done) { service->refreshAll(done); });
    EXPECT_EQ(stateOf(first), State::ready());
    EXPECT_EQ(stateOf(service->switches()[1]), State::ready());
    ASSERT_TRUE(service->portMap().count("aabbcc000077"));
    EXPECT_EQ(service->portMap().at("aabbcc000077").switchName, "Side rack");
    EXPECT_EQ(service->portMap().at("aabbcc000077").port, 3);
    // A saved switch is not a device on another switch's port.
    EXPECT_FALSE(service->portMap().count("0050c2112233"));
    // Each switch has its own pin, under its own MAC.
    const auto pins = Defaults::textMap(CertificatePins::switchStore);
    EXPECT_EQ(pins.at("0050c2112233"), certificates().pinB->toStdString());

    // Removed, the second switch no longer stands behind the first one's uplink: the entry learnt there
    // counts now, and the second switch's own entries are gone.
    other->fdb.push_back({{"mac", "AA:BB:CC:00:00:78"}, {"interface", 4}, {"vlanId", 1}, {"entryType", 1}});
    run([&](auto done) { service->refresh(second.id, done); });
    ASSERT_TRUE(service->portMap().count("aabbcc000078"));
    service->remove(second.id);
    EXPECT_FALSE(service->portMap().count("aabbcc000078"));
    EXPECT_EQ(service->portMap().at("aabbcc000077").switchName, "Stage rack");
    EXPECT_EQ(service->portMap().at("aabbcc000077").port, 24);
}

TEST_F(NetgearServiceTest, TheMACComesFromTheARPTableAndFollowsTheSwitchToANewAddress) {
    startFakes();
    makeService();
    // Nothing answers at 127.0.0.9 (and nothing is sent without a login).
    const auto record = added("127.0.0.9");
    EXPECT_EQ(stateOf(record), State::needsLogin());
    // A login saved while only the address was known moves to the MAC account.
    service->saveLogin({"admin", "pw"}, service->switches().front());
    setARP("? (127.0.0.9) at 0:50:c2:aa:bb:cc on en0 ifscope [ethernet]\n? (127.0.0.10) at (incomplete) on en0 ifscope [ethernet]\n");
    run([&](auto done) { service->learnMAC(record.id, done); });
    EXPECT_EQ(service->switches().front().mac, switchMAC);
    settleKeychain();
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(keychain->items()[0].account, "mac:" + switchMAC);

    // Still at its address: nothing changes.
    run([&](auto done) { service->learnMAC(record.id, done); });
    EXPECT_EQ(service->lastAction(), std::nullopt);

    // Found by its MAC at another address.
    setARP("? (127.0.0.9) at 2:0:0:0:0:1 on en0 ifscope [ethernet]\n? (127.0.0.12) at 00:50:c2:aa:bb:cc on en0 ifscope [ethernet]\n");
    run([&](auto done) { service->learnMAC(record.id, done); });
    EXPECT_EQ(service->switches().front().host, "127.0.0.12");
    EXPECT_EQ(service->lastAction(), "127.0.0.9 moved to 127.0.0.12 (found by MAC).");

    service->forgetLogin(service->switches().front());
    EXPECT_EQ(stateOf(record), State::needsLogin());
    EXPECT_FALSE(service->login(service->switches().front()));
    settleKeychain();
    EXPECT_TRUE(keychain->items().empty());
}

TEST_F(NetgearServiceTest, AKeychainThatWillNotStoreIsReportedOnceAndTheLoginServesThisRun) {
    startFakes();
    makeService();
    keychain->setStoresFail(true);
    const auto record = loggedIn();
    EXPECT_EQ(stateOf(record), State::ready());
    ASSERT_TRUE(service->keychainProblem().has_value());
    const std::string first = *service->keychainProblem();
    const int reads = keychain->secretReads();
    // The sidebar asks for the login at every redraw; the keychain is not asked again.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(service->login(record).has_value());
    EXPECT_EQ(keychain->secretReads(), reads);
    EXPECT_EQ(service->keychainProblem(), first);
}

// The login typed at sign-in serves at once; a keychain that refuses to store it under the switch's MAC
// keeps the one saved under its address before, which the next launch still finds.
TEST_F(NetgearServiceTest, ASignInWhoseStoreIsRefusedKeepsTheLoginSavedBefore) {
    startFakes();
    const std::string before = R"({"user":"admin","password":"old"})";
    keychain->insert({NetgearService::keychainService, "host:127.0.0.2", "Vantrel \u2014 NETGEAR 127.0.0.2", before});
    makeService();
    const auto record = added("127.0.0.2");
    keychain->setStoresFail(true);
    run([&](auto done) { service->logIn(record.id, "admin", "pw", done); });
    settleKeychain();
    const auto current = service->switches().front();
    ASSERT_EQ(current.mac, switchMAC);
    EXPECT_EQ(stateOf(record), State::ready());
    EXPECT_EQ(keychain->stored(NetgearService::keychainService, "host:127.0.0.2"), before);
    EXPECT_EQ(keychain->stored(NetgearService::keychainService, "mac:" + switchMAC), std::nullopt);
    EXPECT_EQ(service->login(current), (NetgearService::Login{"admin", "pw"}));
    EXPECT_EQ(service->loginProblem(current),
              "The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
}

// A keyring out of reach (or locked, its window dismissed) is not taken for one without the login: the
// next read of the switch asks it again.
TEST_F(NetgearServiceTest, ALoginThatCouldNotBeReadIsAskedForAgainAtTheNextRead) {
    startFakes();
    keychain->insert({NetgearService::keychainService, "mac:" + switchMAC, "Vantrel \u2014 NETGEAR Stage rack",
                      R"({"user":"admin","password":"pw"})"});
    Defaults::set(NetgearService::switchesKey, QString::fromStdString(R"([{"host":"127.0.0.2","id":"6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10","mac":")" +
                                                                      switchMAC + "\"}]"));
    makeService();
    const auto record = service->switches().front();
    keychain->setUnreachable(true);
    run([&](auto done) { service->refresh(record.id, done); });
    EXPECT_EQ(stateOf(record), State::needsLogin());
    EXPECT_TRUE(fake->server().requests().isEmpty());
    const int reads = keychain->secretReads();

    keychain->setUnreachable(false);
    run([&](auto done) { service->refresh(record.id, done); });
    EXPECT_GT(keychain->secretReads(), reads);
    EXPECT_EQ(service->login(record), (NetgearService::Login{"admin", "pw"}));
    EXPECT_EQ(stateOf(record), State::ready());
}

TEST_F(NetgearServiceTest, AKeychainThatWaitsForItsUserHoldsNoWindowAndTheReadGoesOnOnceItAnswers) {
    startFakes();
    keychain->insert({NetgearService::keychainService, "host:127.0.0.2", "Vantrel \u2014 NETGEAR 127.0.0.2",
                      R"({"user":"admin","password":"pw"})"});
    Defaults::set(NetgearService::switchesKey,
                  QStringLiteral(R"([{"id":"6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10","host":"127.0.0.2"}])"));
    makeService();
    ASSERT_EQ(service->switches().size(), 1u);
    const auto record = service->switches().front();
    EXPECT_FALSE(service->loginKnown(record));
    keychain->hold();
    bool over = false;
    service->refresh(record.id, [&] { over = true; });
    // The keychain waits (as for its unlock window) while the main thread goes on taking events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keychain->waitingCalls() == 1; }, 60000));
    bool tick = false;
    QTimer::singleShot(0, [&] { tick = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tick; }, 60000));
    EXPECT_FALSE(over);
    EXPECT_FALSE(stateOf(record).has_value());
    keychain->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    EXPECT_EQ(stateOf(record), State::ready());
    EXPECT_TRUE(service->loginKnown(record));
    EXPECT_EQ(service->login(record), (NetgearService::Login{"admin", "pw"}));

    // Forgetting and saving change memory at once; the keychain follows in order.
    service->forgetLogin(record);
    EXPECT_FALSE(service->login(record));
    service->saveLogin({"admin", "pw2"}, record);
    EXPECT_EQ(service->login(record), (NetgearService::Login{"admin", "pw2"}));
    settleKeychain();
    ASSERT_EQ(keychain->items().size(), 1u);
    EXPECT_EQ(Json::parse(keychain->items()[0].secret), (Json{{"user", "admin"}, {"password", "pw2"}}));
    EXPECT_EQ(keychain->mainThreadCalls(), 0);
}

}  // namespace

}  // namespace NetgearServiceTests
