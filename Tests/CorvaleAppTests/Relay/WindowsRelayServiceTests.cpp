#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <deque>

#include "Platform/Defaults.h"
#include "Support/FakeRelayTransport.h"
#include "Relay/WindowsRelayService.h"

namespace {

using Outcome = RelayTransport::Outcome;
using Relay = WindowsRelayService::Relay;
using FakeTransport = FakeRelayTransport;
using State = WindowsRelayService::State;
using WindowsRelay::Settings;

const char* kAdapters =
    R"([{"name":"Ethernet","description":"Intel","mac":"00-1A-2B-3C-4D-5E","up":true,"speedMbps":1000,)"
    R"("dhcp":true,"addresses":["10.0.0.5/8"],"dns":[],"carriesThisConnection":true}])";

const Settings kDhcp{true, std::nullopt, std::nullopt, std::nullopt, {"dhcp"}, false};

class WindowsRelayServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(dir.path());
        Defaults::set(WindowsRelayService::relaysKey,
                      QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20","port":52830},)"
                                     R"({"id":"R2","name":"FOH","host":"10.0.0.9","port":52830,"os":"Windows 11"}])"));
    }

    std::unique_ptr<WindowsRelayService> make() {
        auto transport = std::make_unique<FakeTransport>();
        fake = transport.get();
        auto service = std::make_unique<WindowsRelayService>(std::move(transport));
        service->setFollowUpDelay(std::chrono::milliseconds(20));
        return service;
    }

    // Applies and waits for the answer.
    std::optional<QString> applyAndWait(WindowsRelayService& service, const QString& relayId, const Settings& settings) {
        bool answered = false;
        std::optional<QString> problem;
        service.apply(relayId, "Ethernet", settings, [&](std::optional<QString> p) {
            answered = true;
            problem = p;
        });
        EXPECT_FALSE(answered) << "the answer comes later, on the main thread";
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }));
        return problem;
    }

    void refreshAndWait(WindowsRelayService& service, const QString& relayId) {
        bool finished = false;
        service.refresh(relayId, [&] { finished = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }));
    }

    QTemporaryDir dir;
    FakeTransport* fake = nullptr;
};

TEST_F(WindowsRelayServiceTest, LoadsPairedPCsInOrderAndRewritesThem) {
    const auto service = make();
    ASSERT_EQ(service->relays().size(), 2u);
    EXPECT_EQ(service->relays()[0].id, "R1");
    EXPECT_EQ(service->relays()[0].name, "Stage-PC");
    EXPECT_EQ(service->relays()[1].os, "Windows 11");
    EXPECT_EQ(service->relays()[1].version, std::nullopt);
    EXPECT_TRUE(service->adapters().empty());
    // Saved once after loading, in the encoder's own form (keys sorted, absent fields left out).
    EXPECT_EQ(Defaults::stringValue(WindowsRelayService::relaysKey),
              QStringLiteral(R"([{"host":"192.168.1.20","id":"R1","name":"Stage-PC","port":52830},)"
                             R"({"host":"10.0.0.9","id":"R2","name":"FOH","os":"Windows 11","port":52830}])"));
}

TEST_F(WindowsRelayServiceTest, UndecodableStoredListIsLeftAlone) {
    const QString stored[] = {
        QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20"}])"),                   // port missing
        QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20","port":"52830"}])"),    // port as text
        QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20","port":1.5}])"),        // port fractional
        QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"192.168.1.20","port":5E830}])"),      // out of any range
        QStringLiteral(R"([{"id":"R1","name":"Stage-PC","host":"h","port":1,"otherHosts":"x"}])"),    // list expected
        QStringLiteral(R"([{"id":"R1","name":null,"host":"h","port":1}])"),
        QStringLiteral(R"({"id":"R1"})"),
        QStringLiteral("not json"),
    };
    for (const auto& text : stored) {
        Defaults::set(WindowsRelayService::relaysKey, text);
        const auto service = make();
        EXPECT_TRUE(service->relays().empty()) << text.toStdString();
        EXPECT_EQ(Defaults::stringValue(WindowsRelayService::relaysKey), text);
    }
    Defaults::remove(WindowsRelayService::relaysKey);
    EXPECT_TRUE(make()->relays().empty());
    EXPECT_FALSE(Defaults::contains(WindowsRelayService::relaysKey));
}

TEST_F(WindowsRelayServiceTest, RecordRoundTripKeepsOptionalFields) {
    const std::vector<Relay> relays{
        {"R1", "Stage-PC", "192.168.1.20", 52830, "Windows 11", "1.4", QStringList{"10.211.55.4"}},
        {"R2", "FOH", "10.0.0.9", 8080, std::nullopt, std::nullopt, QStringList{}},
    };
    const QString text = WindowsRelayService::encodeRelays(relays);
    EXPECT_EQ(WindowsRelayService::decodeRelays(text.toUtf8()), relays);
    EXPECT_TRUE(text.contains(R"("otherHosts":[])"));  // empty, not absent
    EXPECT_EQ(WindowsRelayService::decodeRelays(R"([{"id":"R","name":"n","host":"h","port":1,"os":null,"extra":2}])")
                  ->front()
                  .os,
              std::nullopt);
}

TEST_F(WindowsRelayServiceTest, MacIdIsKeptOrCreatedLowerCase) {
    Defaults::set(WindowsRelayService::macIdKey, QStringLiteral("ABC-existing"));
    EXPECT_EQ(make()->macId(), "ABC-existing");

    Defaults::remove(WindowsRelayService::macIdKey);
    const QString created = make()->macId();
    EXPECT_EQ(created.size(), 36);
    EXPECT_EQ(created, created.toLower());
    EXPECT_FALSE(QUuid::fromString(created).isNull());
    EXPECT_EQ(Defaults::stringValue(WindowsRelayService::macIdKey), created);
    EXPECT_EQ(make()->macId(), created);
}

TEST_F(WindowsRelayServiceTest, ApplyRefusesBeforeSendingAnything) {
    const auto service = make();
    EXPECT_EQ(applyAndWait(*service, "R9", kDhcp), QStringLiteral("Unknown PC"));
    EXPECT_EQ(applyAndWait(*service, "R1", Settings{false, "0.0.0.0", "255.255.255.0", std::nullopt, {}, false}),
              QStringLiteral("Enter a valid IP address."));
    EXPECT_EQ(applyAndWait(*service, "R1", Settings{true, std::nullopt, std::nullopt, std::nullopt, {"dns1"}, false}),
              QStringLiteral("\u201Cdns1\u201D isn't a valid DNS server address."));
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(WindowsRelayServiceTest, AppliedChangeAnswersAfterTheRefresh) {
    const auto service = make();
    QSignalSpy lastAction(service.get(), &WindowsRelayService::lastActionChanged);
    fake->applyReplies.push_back(Outcome::answered(200, R"({"ok":true,"message":"Done."})"));
    fake->adapterReplies.push_back(Outcome::answered(200, kAdapters));
    fake->holdAdapterReplies = true;

    bool answered = false;
    std::optional<QString> problem = QStringLiteral("unset");
    const Settings settings{false, "10.0.0.5", "/8", "", {}, true};
    service->apply("R1", "Ethernet", settings, [&](std::optional<QString> p) {
        answered = true;
        problem = p;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->held.size() == 1; }));
    EXPECT_FALSE(answered) << "the answer waits for the refresh";
    EXPECT_EQ(service->lastAction(), "Stage-PC: Done.");
    EXPECT_EQ(lastAction.count(), 1);

    // The request body is the shared encoder's, force flag included.
    ASSERT_EQ(fake->requests.size(), 2u);
    EXPECT_EQ(fake->requests[0].path, "/adapters/apply");
    EXPECT_EQ(fake->requests[0].relayId, "R1");
    EXPECT_EQ(fake->requests[0].body.toStdString(),
              WindowsRelay::encode(WindowsRelay::ApplyRequest{"Ethernet", settings}));
    EXPECT_EQ(fake->requests[1].path, "/adapters");

    fake->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    EXPECT_EQ(problem, std::nullopt);
    EXPECT_EQ(service->adapters().at("R1").size(), 1u);
}

TEST_F(WindowsRelayServiceTest, ApplyReplies) {
    struct Case {
        const char* what;
        Outcome reply;
        std::optional<QString> problem;
        QString lastAction;
        std::size_t refreshes;
    };
    const Case cases[] = {
        {"ok result", Outcome::answered(200, R"({"ok":true,"message":"Done."})"), std::nullopt, "Stage-PC: Done.", 1},
        {"failed result", Outcome::answered(200, R"({"ok":false,"message":"Access denied."})"),
         QStringLiteral("Access denied."), "Stage-PC: Access denied.", 1},
        {"failed result without words", Outcome::answered(200, R"({"ok":false,"message":""})"),
         QStringLiteral("The PC couldn't apply the change."), "Stage-PC: ", 1},
        {"200 not a result", Outcome::answered(200, R"({"ok":true})"),
         QStringLiteral("The data couldn't be read because it isn't in the correct format."), "", 0},
        {"500 empty", Outcome::answered(500, ""), QStringLiteral("The PC refused the change (HTTP 500)."), "", 0},
        {"403 error reply", Outcome::answered(403, R"({"error":"Adapter \u201CEthernet\u201D is locked."})"),
         QStringLiteral("Adapter \u201CEthernet\u201D is locked."), "", 0},
        {"no answer", Outcome::failed("No answer from Stage-PC at 192.168.1.20. Is Vantrel Relay running, and is this Mac on a network it can reach?"),
         QStringLiteral("No answer from Stage-PC at 192.168.1.20. Is Vantrel Relay running, and is this Mac on a network it can reach?"), "", 0},
    };
    for (const auto& c : cases) {
        const auto service = make();
        fake->applyReplies.push_back(c.reply);
        fake->adapterReplies.push_back(Outcome::answered(200, kAdapters));
        EXPECT_EQ(applyAndWait(*service, "R1", kDhcp), c.problem) << c.what;
        EXPECT_EQ(service->lastAction(), c.lastAction) << c.what;
        EXPECT_EQ(fake->count("/adapters"), c.refreshes) << c.what;
    }
}

TEST_F(WindowsRelayServiceTest, AcceptedChangeIsLookedAtAgainLater) {
    for (const auto& [body, action] : std::vector<std::pair<QByteArray, QString>>{
             {R"({"ok":true,"message":"Switching to DHCP."})",
              "Stage-PC: Switching to DHCP. Vantrel will look for it again shortly."},
             {"", "Stage-PC: Applying. Vantrel will look for it again shortly."}}) {
        const auto service = make();
        fake->applyReplies.push_back(Outcome::answered(202, body));
        fake->adapterReplies.push_back(Outcome::answered(200, kAdapters));
        EXPECT_EQ(applyAndWait(*service, "R1", kDhcp), std::nullopt);
        EXPECT_EQ(service->lastAction(), action);
        EXPECT_EQ(fake->count("/adapters"), 0u) << "the PC is not read at once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return service->state("R1").kind == State::Kind::ready; }));
        EXPECT_EQ(fake->count("/adapters"), 1u);
    }
}

TEST_F(WindowsRelayServiceTest, RefreshStoresAdaptersAndCallsBack) {
    const auto service = make();
    QSignalSpy adaptersSpy(service.get(), &WindowsRelayService::adaptersChanged);
    std::vector<std::pair<QString, std::size_t>> calls;
    service->onAdapters = [&](QString id, WindowsRelayService::AdapterList list) {
        // The list is stored before the callback runs; the state follows it.
        EXPECT_EQ(service->adapters().at(id).size(), list.size());
        EXPECT_EQ(service->state(id).kind, State::Kind::loading);
        calls.emplace_back(id, list.size());
    };

    fake->adapterReplies.push_back(Outcome::answered(200, kAdapters));
    fake->holdAdapterReplies = true;
    bool finished = false;
    service->refresh("R1", [&] { finished = true; });
    EXPECT_EQ(service->state("R1").kind, State::Kind::loading);
    EXPECT_EQ(service->state("R2").kind, State::Kind::idle);
    fake->release();
    ASSERT_TRUE(finished);
    EXPECT_EQ(service->state("R1").kind, State::Kind::ready);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(QString("R1"), std::size_t(1)));
    EXPECT_EQ(adaptersSpy.count(), 1);
    EXPECT_EQ(service->adapters().at("R1").front().name, "Ethernet");

    // Later refreshes never go back to loading; a failure keeps the last list.
    fake->adapterReplies.push_back(Outcome::answered(503, ""));
    service->refresh("R1");
    EXPECT_EQ(service->state("R1").kind, State::Kind::ready);
    fake->release();
    EXPECT_EQ(service->state("R1"), State::unreachable("HTTP 503"));
    EXPECT_EQ(service->adapters().at("R1").size(), 1u);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(WindowsRelayServiceTest, RefreshFailures) {
    const std::pair<Outcome, QString> cases[] = {
        {Outcome::answered(503, ""), "HTTP 503"},
        {Outcome::answered(500, R"({"error":"The relay is updating."})"), "The relay is updating."},
        {Outcome::answered(200, R"([{"name":"Ethernet"}])"), "The data couldn't be read because it isn't in the correct format."},
        {Outcome::failed("Not paired with Stage-PC."), "Not paired with Stage-PC."},
    };
    for (const auto& [reply, message] : cases) {
        const auto service = make();
        fake->adapterReplies.push_back(reply);
        refreshAndWait(*service, "R1");
        EXPECT_EQ(service->state("R1"), State::unreachable(message));
        EXPECT_FALSE(service->adapters().contains("R1"));
    }
}

TEST_F(WindowsRelayServiceTest, RefreshOfAnUnknownPCChangesNothing) {
    const auto service = make();
    refreshAndWait(*service, "R9");
    EXPECT_TRUE(fake->requests.empty());
    EXPECT_TRUE(service->state().empty());
}

TEST_F(WindowsRelayServiceTest, WithoutTheNetworkEveryRequestFails) {
    WindowsRelayService service;
    bool answered = false;
    std::optional<QString> problem;
    service.apply("R1", "Ethernet", kDhcp, [&](std::optional<QString> p) {
        answered = true;
        problem = p;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    EXPECT_EQ(problem, QStringLiteral("The PC isn't answering."));

    bool finished = false;
    service.refresh("R2", [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }));
    EXPECT_EQ(service.state("R2"), State::unreachable("The PC isn't answering."));
}

TEST_F(WindowsRelayServiceTest, AnswersAfterTheServiceIsGoneAreDropped) {
    auto service = make();
    FakeTransport* transport = fake;
    transport->holdAdapterReplies = true;
    transport->adapterReplies.push_back(Outcome::answered(200, kAdapters));
    bool called = false;
    service->onAdapters = [&](QString, WindowsRelayService::AdapterList) { called = true; };
    service->refresh("R1");
    auto held = std::move(transport->held);
    service.reset();  // the transport goes with it; its completion must not reach a dead service
    for (auto& [done, outcome] : held) done(outcome);
    EXPECT_FALSE(called);
}

}  // namespace
