// The relay service against our relay program over loopback: pairing, signed requests, discovery, apply
// and forgetting, with the program's fault controls for the error paths.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "Foundation/Base64.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Relay/NetworkRelayTransport.h"
#include "Relay/RelayKeyStore.h"
#include "Relay/WindowsRelayService.h"
#include "Support/RelayProgramHarness.h"
#include "Support/KeychainSupport.h"

namespace {

using State = WindowsRelayService::State;
using WindowsRelay::Settings;

const QString kUnsigned = QStringLiteral("The reply from 127.0.0.1 wasn't signed by WIN-PC \u2014 ignored.");
const QString kForgotten = QStringLiteral(
    "WIN-PC doesn't recognise this Mac any more \u2014 it was forgotten on the PC, or the relay was reinstalled. Pair again.");
const QString kDidNotCheckOut = QStringLiteral("The PC's reply didn't check out \u2014 not paired.");
const QString kNotARelay = QStringLiteral("127.0.0.1 answered, but not as Vantrel Relay.");

// A port on 127.0.0.1 where nothing listens: taken, then given back.
quint16 closedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

class RelayProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
        Keychain::setBackend(keychain);
        ASSERT_TRUE(relay.start());
    }

    // The service, aimed at the relay program's discovery port; no refresh loop.
    std::unique_ptr<WindowsRelayService> make() {
        NetworkRelayTransport::Options transport;
        transport.aim = [this](const std::optional<std::string>&) {
            RelayDiscovery::Aim aim;
            aim.destinations = {"127.0.0.1"};
            aim.port = relay.udpPort;
            return aim;
        };
        WindowsRelayService::Options options;
        options.refreshLoop = false;
        options.followUpDelay = std::chrono::milliseconds(50);
        options.macName = QStringLiteral("Studio Mac");
        return std::make_unique<WindowsRelayService>(std::make_unique<NetworkRelayTransport>(transport), options);
    }

    WindowsRelayService::PairResult pair(WindowsRelayService& service, const QString& code, std::optional<quint16> port = {}) {
        std::optional<WindowsRelayService::PairResult> result;
        service.pair("127.0.0.1", port.value_or(relay.httpPort), code,
                     [&](const WindowsRelayService::PairResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
        return result.value_or(WindowsRelayService::PairResult{std::nullopt, "no answer"});
    }

    // Opens pairing on the PC with 123456 and pairs.
    void pairOnce(WindowsRelayService& service) {
        ASSERT_TRUE(relay.command("pair 123456"));
        const auto result = pair(service, "123456");
        ASSERT_TRUE(result.relay) << result.failure.toStdString();
    }

    WindowsRelayService::Reply signedGet(WindowsRelayService& service, const QString& path = "/adapters") {
        std::optional<WindowsRelayService::Reply> reply;
        service.signedRequest(*service.relay("RELAY-1"), path, "GET", {}, [&](const WindowsRelayService::Reply& r) { reply = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 15000));
        return reply.value_or(WindowsRelayService::Reply::failed("no answer"));
    }

    void search(WindowsRelayService& service) {
        bool done = false;
        service.search(std::nullopt, [&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    }

    std::optional<QString> applyAndWait(WindowsRelayService& service, const QString& adapter, const Settings& settings) {
        bool answered = false;
        std::optional<QString> problem;
        service.apply("RELAY-1", adapter, settings, [&](std::optional<QString> p) {
            answered = true;
            problem = p;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 15000));
        return problem;
    }

    const WindowsRelay::Adapter* adapter(WindowsRelayService& service, const std::string& name) {
        const auto it = service.adapters().find("RELAY-1");
        if (it == service.adapters().end()) return nullptr;
        for (const auto& a : it->second)
            if (a.name == name) return &a;
        return nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
    RelayProgram relay;
};

TEST_F(RelayProgramTest, PairsWithTheTypedCodeAndReadsTheAdapters) {
    const auto service = make();
    ASSERT_TRUE(relay.command("pair 123456"));
    ASSERT_TRUE(relay.waitForLine("pairing code 123456"));
    search(*service);
    ASSERT_EQ(service->found().size(), 1u);
    EXPECT_TRUE(service->found()[0].info.pairing);

    std::vector<State::Kind> states;
    QObject::connect(service.get(), &WindowsRelayService::stateChanged,
                     [&](const QString& id) { states.push_back(service->state(id).kind); });
    std::vector<std::size_t> callbacks;
    service->onAdapters = [&](QString, WindowsRelayService::AdapterList list) { callbacks.push_back(list.size()); };

    const auto result = pair(*service, "123 456");
    ASSERT_TRUE(result.relay) << result.failure.toStdString();
    EXPECT_TRUE(result.keyKept);
    const WindowsRelayService::Relay expected{"RELAY-1", "WIN-PC", "127.0.0.1", relay.httpPort, "Windows 11 Pro 23H2",
                                              "1.0.0", std::nullopt};
    EXPECT_EQ(*result.relay, expected);
    EXPECT_EQ(service->relays(), std::vector<WindowsRelayService::Relay>{expected});
    EXPECT_EQ(WindowsRelayService::decodeRelays(Defaults::stringValue(WindowsRelayService::relaysKey)->toUtf8()),
              service->relays());
    EXPECT_TRUE(service->found().empty()) << "a paired PC leaves the found list";

    // The call returned after the first refresh: loading, then ready, with the PC's adapters.
    EXPECT_EQ(states, (std::vector<State::Kind>{State::Kind::loading, State::Kind::ready}));
    EXPECT_EQ(callbacks, std::vector<std::size_t>{2});
    ASSERT_NE(adapter(*service, "Ethernet"), nullptr);
    EXPECT_EQ(adapter(*service, "Ethernet")->addresses, std::vector<std::string>{"192.168.1.20/24"});
    EXPECT_TRUE(adapter(*service, "vEthernet (Default Switch)")->carriesThisConnection);

    // The key is in the keychain, and only there; the PC holds the same key for this Mac.
    const auto items = keychain->items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].service, "app.brenmoor.Vantrel.winrelay");
    EXPECT_EQ(items[0].account, "RELAY-1");
    EXPECT_EQ(items[0].label, "Vantrel \u2014 Windows relay WIN-PC");
    EXPECT_EQ(items[0].secret.size(), 32u);
    const auto macs = relay.state()["macs"];
    ASSERT_TRUE(macs.contains(service->macId().toStdString()));
    EXPECT_EQ(macs[service->macId().toStdString()]["name"], "Studio Mac");
    EXPECT_EQ(Base64::decode(macs[service->macId().toStdString()]["key"].get<std::string>()), items[0].secret);
    EXPECT_FALSE(Defaults::stringValue(WindowsRelayService::relaysKey)->contains(
        QString::fromLatin1(QByteArray::fromStdString(items[0].secret).toBase64())));
    EXPECT_TRUE(relay.waitForLine("pairing closed"));
}

TEST_F(RelayProgramTest, PairingAgainReplacesTheKeyInPlace) {
    Defaults::set(WindowsRelayService::relaysKey, QStringLiteral(R"([{"id":"R0","name":"First","host":"127.0.0.1","port":9}])"));
    const auto withFirst = make();
    pairOnce(*withFirst);
    const std::string firstKey = keychain->items().back().secret;
    search(*withFirst);  // sets otherHosts, which pairing again clears
    ASSERT_TRUE(withFirst->relay("RELAY-1")->otherHosts);

    pairOnce(*withFirst);
    ASSERT_EQ(withFirst->relays().size(), 2u);
    EXPECT_EQ(withFirst->relays()[0].id, "R0");
    EXPECT_EQ(withFirst->relays()[1].id, "RELAY-1");
    EXPECT_EQ(withFirst->relays()[1].otherHosts, std::nullopt);
    const auto key = onKeychainThread([&] { return RelayKeyStore::key("RELAY-1"); });
    ASSERT_TRUE(key);
    EXPECT_NE(key->bytes, firstKey);
    EXPECT_EQ(keychain->items().size(), 1u);
}

TEST_F(RelayProgramTest, PairingFailures) {
    struct Case {
        const char* what;
        std::vector<QString> setup;  // control lines before pairing
        QString code;
        QString failure;
    };
    const Case cases[] = {
        {"pairing not open", {}, "123456", QStringLiteral("Pairing isn\u2019t open on WIN-PC \u2014 open it on the PC, then try again.")},
        {"wrong code", {"pair 123456"}, "654321",
         QStringLiteral("The code didn\u2019t match the one shown on WIN-PC. Open pairing again on the PC.")},
        {"wrong relay proof", {"pair 123456", "fault proof wrong"}, "123456", kDidNotCheckOut},
        {"another relay id", {"pair 123456", "fault relayid RELAY-2"}, "123456", kDidNotCheckOut},
        {"start without session", {"pair 123456", "fault session missing"}, "123456", "Pairing didn't start (HTTP 200)."},
        {"a web page for /info", {"pair 123456", "fault info html"}, "123456", kNotARelay},
        {"/info without pairing", {"pair 123456", "fault info no-pairing"}, "123456", kNotARelay},
        {"/info with the port as text", {"pair 123456", "fault info port-text"}, "123456", kNotARelay},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(relay.command("close"));
        ASSERT_TRUE(relay.command("fault clear"));
        for (const auto& line : c.setup) ASSERT_TRUE(relay.command(line)) << c.what;
        const auto service = make();
        const auto result = pair(*service, c.code);
        EXPECT_FALSE(result.relay) << c.what;
        EXPECT_EQ(result.failure, c.failure) << c.what;
        EXPECT_TRUE(service->relays().empty()) << c.what;
        EXPECT_TRUE(keychain->items().empty()) << c.what;
        EXPECT_FALSE(Defaults::contains(WindowsRelayService::relaysKey)) << c.what;
    }
    // The wrong code closed pairing on the PC: the right code needs pairing opened again.
    ASSERT_TRUE(relay.command("fault clear"));
    ASSERT_TRUE(relay.command("pair 123456"));
    const auto service = make();
    EXPECT_FALSE(pair(*service, "000000").relay);
    EXPECT_EQ(pair(*service, "123456").failure,
              QStringLiteral("Pairing isn\u2019t open on WIN-PC \u2014 open it on the PC, then try again."));
}

// A key the keychain will not keep still pairs: it signs this run's requests, and the result says that it
// is not kept.
TEST_F(RelayProgramTest, AKeyTheKeychainDoesNotKeepServesTheRun) {
    keychain->setStoresFail(true);
    const auto service = make();
    ASSERT_TRUE(relay.command("pair 123456"));
    const auto result = pair(*service, "123456");
    ASSERT_TRUE(result.relay) << result.failure.toStdString();
    EXPECT_FALSE(result.keyKept);
    EXPECT_EQ(service->relays().size(), 1u);
    EXPECT_EQ(service->state("RELAY-1").kind, State::Kind::ready) << "the first refresh was signed with it";
    const auto reply = signedGet(*service);
    EXPECT_EQ(reply.failure, std::nullopt);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(keychain->items().empty());
}

// The refresh loop does not go back to the keychain for a key it could not give (a locked keyring would put
// its window up at every pass); a request the user makes asks again, and a key read once is kept.
TEST_F(RelayProgramTest, TheLoopDoesNotAskTheKeychainAgainForAKeyItCouldNotGive) {
    {
        const auto pairing = make();
        pairOnce(*pairing);
    }
    const auto service = make();  // the next run: no key known yet
    const auto pass = [&] {
        bool done = false;
        service->refreshAll([&] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 15000);
    };
    keychain->setUnreachable(true);
    ASSERT_TRUE(pass());
    EXPECT_EQ(service->state("RELAY-1"), State::unreachable(QStringLiteral("Not paired with WIN-PC.")));
    const int reads = keychain->secretReads();
    keychain->setUnreachable(false);
    ASSERT_TRUE(pass());
    EXPECT_EQ(keychain->secretReads(), reads);
    EXPECT_EQ(service->state("RELAY-1").kind, State::Kind::unreachable);

    bool refreshed = false;
    service->refresh("RELAY-1", [&] { refreshed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, 15000));
    EXPECT_EQ(service->state("RELAY-1").kind, State::Kind::ready);
    ASSERT_TRUE(pass());
    EXPECT_EQ(service->state("RELAY-1").kind, State::Kind::ready);
    EXPECT_EQ(keychain->secretReads(), reads + 1);
}

TEST_F(RelayProgramTest, ARelayIdThatCannotKeyAdaptersIsRefused) {
    auto state = RelayProgram::fixtureState();
    state["id"] = "PC:7";
    RelayProgram colon(state);
    ASSERT_TRUE(colon.start({"--pair-code", "123456"}));
    const auto service = make();
    const auto result = pair(*service, "123456", colon.httpPort);
    EXPECT_FALSE(result.relay);
    EXPECT_EQ(result.failure, QStringLiteral("The PC's relay identifier can't be used by this Mac \u2014 not paired. "
                                             "Update Vantrel Relay on the PC."));
    EXPECT_TRUE(keychain->items().empty());
    EXPECT_TRUE(colon.state()["macs"].empty()) << "nothing was exchanged";
}

TEST_F(RelayProgramTest, TheRecordKeepsThePortTheRelayNames) {
    auto state = RelayProgram::fixtureState();
    state["advertisedPort"] = 52830;
    RelayProgram other(state);
    ASSERT_TRUE(other.start({"--pair-code", "123456"}));
    ASSERT_NE(other.httpPort, 52830);
    const auto service = make();
    const auto result = pair(*service, "123456", other.httpPort);
    ASSERT_TRUE(result.relay) << result.failure.toStdString();
    EXPECT_EQ(result.relay->port, 52830);
}

TEST_F(RelayProgramTest, SignedReplies) {
    const auto service = make();
    pairOnce(*service);
    struct Case {
        const char* fault;
        std::optional<QString> failure;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"signature wrong", kUnsigned, 0, {}},
        {"signature missing", kUnsigned, 0, {}},
        {"signature stale", kUnsigned, 0, {}},  // a reply made for another request's nonce
        {"status 401", kForgotten, 0, {}},
        {"status 500 {\"error\":\"Adapter service stopped.\"}", std::nullopt, 500, R"({"error":"Adapter service stopped."})"},
        {"status 503", std::nullopt, 503, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(relay.command("fault clear"));
        ASSERT_TRUE(relay.command("fault " + QString::fromUtf8(c.fault)));
        const auto reply = signedGet(*service);
        EXPECT_EQ(reply.failure, c.failure) << c.fault;
        EXPECT_EQ(reply.status, c.status) << c.fault;
        EXPECT_EQ(reply.body, c.body) << c.fault;
    }
    ASSERT_TRUE(relay.command("fault clear"));
    const auto fine = signedGet(*service);
    EXPECT_EQ(fine.failure, std::nullopt);
    EXPECT_EQ(fine.status, 200);

    // A Mac the PC no longer knows gets the 401 sentence, not the signature one (in a later run, which reads
    // the key the keychain holds then).
    ASSERT_TRUE(onKeychainThread([&] { return RelayKeyStore::storeKey(WindowsRelay::Key{std::string(32, 'z')}, "RELAY-1", "WIN-PC"); }));
    EXPECT_EQ(signedGet(*make()).failure, kForgotten);
    onKeychainThread([&] { return RelayKeyStore::storeKey(std::nullopt, "RELAY-1", QString()); });
    EXPECT_EQ(signedGet(*make()).failure, QStringLiteral("Not paired with WIN-PC."));
}

TEST_F(RelayProgramTest, UnreachableAddressesAreWordedByWhatDiscoveryHeard) {
    const auto service = make();
    const quint16 port = closedPort();
    const auto infoFailure = [&] {
        std::optional<WindowsRelayService::InfoResult> result;
        service->info("127.0.0.1", port, [&](const WindowsRelayService::InfoResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
        return result ? result->failure : QString();
    };
    const QString p = QString::number(port);
    EXPECT_EQ(infoFailure(), "No answer from 127.0.0.1:" + p + ". Is Vantrel Relay running on the PC, and is this Mac on a "
                             "network it can reach?");
    search(*service);
    ASSERT_EQ(service->found().size(), 1u);
    EXPECT_EQ(infoFailure(), "Vantrel found the PC at 127.0.0.1 but couldn't connect to it on TCP " + p +
                                 QStringLiteral(" \u2014 Windows Firewall is blocking it. Install the latest Vantrel Relay "
                                                "on the PC (Download Windows App, run it, choose Install), or run this once "
                                                "in an admin PowerShell there:\nnetsh advfirewall firewall add rule "
                                                "name=\"Vantrel Relay\" dir=in action=allow protocol=TCP localport=") +
                                 p);
    EXPECT_EQ(service->found()[0].host, "127.0.0.1");

    std::optional<WindowsRelayService::InfoResult> bad;
    service->info("not a host", 80, [&](const WindowsRelayService::InfoResult& r) { bad = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return bad.has_value(); }));
    EXPECT_EQ(bad->failure, "Bad address not a host");
}

TEST_F(RelayProgramTest, ApplyOutcomes) {
    const auto service = make();
    pairOnce(*service);

    // 200: the adapter is read again before the answer.
    const Settings dhcp{true, std::nullopt, std::nullopt, std::nullopt, {"dhcp"}, false};
    EXPECT_EQ(applyAndWait(*service, "Ethernet", dhcp), std::nullopt);
    EXPECT_TRUE(adapter(*service, "Ethernet")->dhcp);
    EXPECT_EQ(adapter(*service, "Ethernet")->addresses, std::vector<std::string>{"192.168.1.77/24"});
    EXPECT_EQ(service->lastAction(), "WIN-PC: Applied.");

    const Settings manual{false, "192.168.1.30", "255.255.255.0", "", {"9.9.9.9"}, false};
    EXPECT_EQ(applyAndWait(*service, "Ethernet", manual), std::nullopt);
    EXPECT_EQ(adapter(*service, "Ethernet")->addresses, std::vector<std::string>{"192.168.1.30/24"});
    EXPECT_EQ(adapter(*service, "Ethernet")->gateway, std::nullopt);

    // 409: the adapter carries this Mac's connection and the change was not confirmed.
    const std::string carrier = "vEthernet (Default Switch)";
    const Settings moved{false, "10.211.56.4", "255.255.255.0", "", {}, false};
    EXPECT_EQ(applyAndWait(*service, QString::fromStdString(carrier), moved),
              QStringLiteral("\u201CvEthernet (Default Switch)\u201D carries this Mac\u2019s connection to the PC. Confirm the "
                             "change on the Mac to make it anyway."));

    // 202: answered at once; later a discovery, then the PC is read again.
    QSignalSpy searching(service.get(), &WindowsRelayService::searchingChanged);
    Settings forced = moved;
    forced.force = true;
    EXPECT_EQ(applyAndWait(*service, QString::fromStdString(carrier), forced), std::nullopt);
    EXPECT_EQ(adapter(*service, carrier)->addresses, std::vector<std::string>{"10.211.55.4/24"}) << "not read yet";
    EXPECT_EQ(searching.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return adapter(*service, carrier)->addresses.front() == "10.211.56.4/24"; }, 15000));
    EXPECT_EQ(searching.count(), 2) << "the discovery ran before the refresh";
    EXPECT_FALSE(service->searching());

    // Refusals in the PC's words, and a reply that says the change failed.
    EXPECT_EQ(applyAndWait(*service, "Wi-Fi", dhcp), QStringLiteral("No adapter named \u201CWi-Fi\u201D on this PC."));
    ASSERT_TRUE(relay.command("fault apply refuse"));
    EXPECT_EQ(applyAndWait(*service, "Ethernet", dhcp), QStringLiteral("Windows refused the change."));
    EXPECT_EQ(adapter(*service, "Ethernet")->addresses, std::vector<std::string>{"192.168.1.30/24"});
    ASSERT_TRUE(relay.command("fault status 500"));
    EXPECT_EQ(applyAndWait(*service, "Ethernet", dhcp), QStringLiteral("The PC refused the change (HTTP 500)."));
}

TEST_F(RelayProgramTest, RefreshMarksThePCAndKeepsItsAdapters) {
    const auto service = make();
    pairOnce(*service);
    ASSERT_TRUE(relay.command("fault status 503"));
    bool done = false;
    service->refresh("RELAY-1", [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(service->state("RELAY-1"), State::unreachable("HTTP 503"));
    EXPECT_EQ(service->adapters().at("RELAY-1").size(), 2u);

    ASSERT_TRUE(relay.command("fault clear"));
    done = false;
    service->refresh("RELAY-1", [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_EQ(service->state("RELAY-1").kind, State::Kind::ready);
}

TEST_F(RelayProgramTest, ForgettingTellsThePCWhenItCan) {
    const auto service = make();
    pairOnce(*service);
    const std::string macId = service->macId().toStdString();
    bool done = false;
    service->forget("RELAY-1", [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_TRUE(relay.waitForLine(QString::fromStdString("unpaired " + macId)));
    EXPECT_FALSE(relay.state()["macs"].contains(macId));
    EXPECT_TRUE(service->relays().empty());
    KeychainQueue::waitUntilIdle();  // the key's removal runs on the keychain's own thread
    EXPECT_TRUE(keychain->items().empty());
}

TEST_F(RelayProgramTest, ForgettingWithTheRelayStoppedLeavesNothing) {
    const auto service = make();
    pairOnce(*service);
    ASSERT_TRUE(service->adapters().contains("RELAY-1"));
    relay.stop();

    bool done = false;
    service->forget("RELAY-1", [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_TRUE(service->relays().empty());
    EXPECT_EQ(Defaults::stringValue(WindowsRelayService::relaysKey), "[]");
    KeychainQueue::waitUntilIdle();  // the key's removal runs on the keychain's own thread
    EXPECT_TRUE(keychain->items().empty());
    EXPECT_FALSE(service->adapters().contains("RELAY-1"));
    EXPECT_FALSE(service->state().contains("RELAY-1"));
}

TEST_F(RelayProgramTest, AStoppedRelayIsNotAnswering) {
    const auto service = make();
    pairOnce(*service);
    relay.stop();
    EXPECT_EQ(signedGet(*service).failure,
              QStringLiteral("No answer from WIN-PC at 127.0.0.1. Is Vantrel Relay running, and is this Mac on a network it "
                             "can reach?"));
}

TEST_F(RelayProgramTest, ARestartedRelayStillKnowsThePairedMac) {
    const auto service = make();
    pairOnce(*service);
    ASSERT_TRUE(relay.state()["macs"].is_object());
    ASSERT_EQ(relay.state()["macs"].size(), 1u);
    // The program reads the Mac back from its state file and checks the next request's signature with it.
    ASSERT_TRUE(relay.restart());
    const auto reply = signedGet(*service);
    EXPECT_EQ(reply.failure, std::nullopt);
    EXPECT_EQ(reply.status, 200);
}

TEST_F(RelayProgramTest, DiscoveryIgnoresRepliesPastTheLimitAndKeepsTheLaterOfTwo) {
    const auto service = make();
    ASSERT_TRUE(relay.command("fault discovery oversized"));
    search(*service);
    EXPECT_TRUE(service->found().empty());

    ASSERT_TRUE(relay.command("fault discovery twice"));
    search(*service);
    ASSERT_EQ(service->found().size(), 1u);
    EXPECT_EQ(service->found()[0].info.name, "WIN-PC");
}

TEST_F(RelayProgramTest, TheProbeSkipsWhatIsNoAddress) {
    RelayDiscovery::Aim aim;
    aim.destinations = {"127.0.0.1", "stage-pc.local", "300.1.2.3", ""};
    aim.port = relay.udpPort;
    const auto entries = RelayDiscovery::probe(aim, 1.5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].host, "127.0.0.1");
    EXPECT_EQ(entries[0].info.id, "RELAY-1");
    EXPECT_EQ(entries[0].info.port, relay.httpPort);
}

}  // namespace
