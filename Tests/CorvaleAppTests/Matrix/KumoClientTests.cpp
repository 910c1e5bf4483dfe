#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "FakeKumo.h"
#include "Matrix/KumoClient.h"
#include "Support/ManualTimers.h"

namespace kumo_client_tests {

using Ms = std::chrono::milliseconds;
using Kind = KumoClient::Status::Kind;

struct KumoRig {
    KumoRig() {
        EXPECT_TRUE(router.listen());
        KumoClient::Options options;
        options.timers = timers;
        client = std::make_unique<KumoClient>(options);
    }

    // Nothing under way but the wait for the next poll.
    bool settled() const { return client->inFlight() == 0 && timers->pending() == 1 && timers->nextIn() == Ms(2000); }
    bool waitSettled() { return QTest::qWaitFor([this] { return settled(); }, 10000); }
    bool waitFor(Kind kind) {
        return QTest::qWaitFor([this, kind] { return client->status().kind == kind; }, 10000);
    }
    // Connects and waits for the labels to be read.
    bool connectAndSettle(const std::optional<QString>& password = std::nullopt) {
        client->connect(router.host(), password);
        return waitFor(Kind::connected) && waitSettled();
    }
    // One poll: the 2 s pass, the routing read ends.
    bool poll() {
        timers->advance(Ms(2000));
        return waitSettled();
    }
    QStringList calls() const { return router.calls(); }

    FakeKumo router;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<KumoClient> client;
};

QStringList statusReads(std::initializer_list<int> destinations) {
    QStringList out;
    for (const int d : destinations) out << QStringLiteral("eParamID_XPT_Destination%1_Status").arg(d);
    return out;
}

TEST(KumoClient, KnownProductReadsSizeNameRoutingAndLabelsThenPolls) {
    KumoRig rig;
    rig.router.params["eParamID_SysName"] = "Stage Left";
    rig.router.params["eParamID_XPT_Source3_Line_2"] = "Cam";
    QSignalSpy changed(rig.client.get(), &KumoClient::changed);
    rig.client->connect(rig.router.host());
    EXPECT_EQ(rig.client->status().kind, Kind::connecting);
    ASSERT_TRUE(rig.waitFor(Kind::connected));
    ASSERT_TRUE(rig.waitSettled());

    const auto& state = rig.client->state();
    EXPECT_EQ(state.productID, 2);
    EXPECT_EQ(state.name, "Stage Left");
    EXPECT_EQ(state.sources, 16);
    EXPECT_EQ(state.destinations, 4);
    EXPECT_EQ(state.routing, (std::map<std::int64_t, std::int64_t>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_EQ(state.sourceLabels.size(), 16u);
    EXPECT_EQ(state.sourceLabels.at(3), (std::vector<std::string>{"In 3", "Cam"}));
    EXPECT_EQ(state.destinationLabels.at(4), (std::vector<std::string>{"Out 4", ""}));
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
    EXPECT_GT(changed.count(), 0);

    // No login without a password, no probe for a known product, the routing before the labels, and the
    // destinations' labels after all of the sources'.
    const QStringList calls = rig.calls();
    EXPECT_TRUE(rig.router.logins().isEmpty());
    ASSERT_EQ(calls.size(), 2 + 4 + 32 + 8);
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"eParamID_KumoProductID", "eParamID_SysName"}));
    const QStringList routing = statusReads({1, 2, 3, 4});
    EXPECT_EQ(QSet<QString>(calls.begin() + 2, calls.begin() + 6), QSet<QString>(routing.begin(), routing.end()));
    for (int i = 6; i < 38; ++i) EXPECT_TRUE(calls[i].startsWith("eParamID_XPT_Source")) << calls[i].toStdString();
    for (int i = 38; i < 46; ++i) EXPECT_TRUE(calls[i].startsWith("eParamID_XPT_Destination")) << calls[i].toStdString();

    // Every 2 s only the routing table is read again, and a change on the router shows.
    rig.router.params["eParamID_XPT_Destination2_Status"] = "9";
    ASSERT_TRUE(rig.poll());
    EXPECT_EQ(rig.calls().size(), 46 + 4);
    EXPECT_EQ(rig.client->state().routing.at(2), 9);
    EXPECT_EQ(rig.client->status().kind, Kind::connected);
}

TEST(KumoClient, UnknownProductsAreSizedByProbing) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> product;
        std::int64_t sources, destinations;  // of the fake
        std::int64_t wantSources, wantDestinations;
        QStringList probes;
    };
    const std::vector<Case> cases{
        {"64 answers", 4, 64, 64, 64, 64, statusReads({64})},
        {"only 4 answers", 6, 16, 4, 16, 4, statusReads({64, 32, 16, 4})},
        {"32 answers", std::nullopt, 40, 32, 32, 32, statusReads({64, 32})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KumoRig rig;
        rig.router.setUp(c.product, c.sources, c.destinations);
        ASSERT_TRUE(rig.connectAndSettle());
        EXPECT_EQ(rig.client->state().productID, c.product);
        EXPECT_EQ(rig.client->state().sources, c.wantSources);
        EXPECT_EQ(rig.client->state().destinations, c.wantDestinations);
        EXPECT_EQ(rig.calls().mid(2, c.probes.size()), c.probes);
    }

    // None of the four answers: the size is unknown and no routing is read.
    KumoRig rig;
    rig.router.setUp(0, 8, 2);
    rig.client->connect(rig.router.host());
    ASSERT_TRUE(rig.waitFor(Kind::failed));
    EXPECT_EQ(rig.client->status().message, "Connected, but couldn't read the router size.");
    EXPECT_EQ(rig.calls(), QStringList({"eParamID_KumoProductID", "eParamID_SysName"}) + statusReads({64, 32, 16, 4}));
    EXPECT_EQ(rig.client->inFlight(), 0);
    EXPECT_EQ(rig.timers->pending(), 0u);
}

TEST(KumoClient, EveryBodyFormGivesTheSameRouter) {
    for (const auto body : {FakeKumo::Body::text, FakeKumo::Body::number, FakeKumo::Body::bare}) {
        SCOPED_TRACE(int(body));
        KumoRig rig;
        rig.router.body = body;
        ASSERT_TRUE(rig.connectAndSettle());
        EXPECT_EQ(rig.client->state().productID, 2);
        EXPECT_EQ(rig.client->state().name, "KUMO");
        EXPECT_EQ(rig.client->state().routing.size(), 4u);
        EXPECT_EQ(rig.client->state().sourceLabels.at(16), (std::vector<std::string>{"In 16", ""}));
    }
}

TEST(KumoClient, ProductReadFailures) {
    struct Case {
        const char* name;
        std::optional<FakeHttp::Response> answer;
        Kind kind;
        QString message;
    };
    const std::vector<Case> cases{
        {"403", FakeHttp::Response::text("no", 403), Kind::needsPassword, {}},
        {"401", FakeHttp::Response::text("no", 401), Kind::needsPassword, {}},
        {"204", FakeHttp::Response::text("", 204), Kind::failed, "The router answered with HTTP status 204."},
        {"500", FakeHttp::Response::text("oops", 500), Kind::failed, "The router answered with HTTP status 500."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KumoRig rig;
        rig.router.answers["eParamID_KumoProductID"] = *c.answer;
        rig.client->connect(rig.router.host());
        ASSERT_TRUE(rig.waitFor(c.kind));
        if (c.kind == Kind::failed) {
            EXPECT_EQ(rig.client->status().message,
                      QStringLiteral("No KUMO answered at %1 (HTTP). %2").arg(rig.router.host(), c.message));
        }
        // Nothing more is asked.
        EXPECT_EQ(rig.calls(), QStringList{"eParamID_KumoProductID"});
        EXPECT_EQ(rig.timers->pending(), 0u);
    }

    // An address that makes no URL, and a port where nothing listens.
    KumoRig bad;
    bad.client->connect(QStringLiteral("no such host/"));
    ASSERT_TRUE(bad.waitFor(Kind::failed));
    EXPECT_EQ(bad.client->status().message, "No KUMO answered at no such host/ (HTTP). The address is not valid.");

    KumoRig closed;
    const QString host = closed.router.host();
    closed.router.server().close();
    closed.client->connect(host);
    ASSERT_TRUE(closed.waitFor(Kind::failed));
    EXPECT_TRUE(closed.client->status().message.startsWith(QStringLiteral("No KUMO answered at %1 (HTTP). ").arg(host)));
    EXPECT_GT(closed.client->status().message.size(), QStringLiteral("No KUMO answered at %1 (HTTP). ").arg(host).size());
}

TEST(KumoClient, LoginSendsTheFormAndTheCookieLastsTheClientsLife) {
    KumoRig rig;
    rig.router.password = "p w&é1";
    rig.client->connect(rig.router.host());
    ASSERT_TRUE(rig.waitFor(Kind::needsPassword));
    EXPECT_TRUE(rig.router.logins().isEmpty());

    // A wrong password comes back to the same question.
    rig.client->connect(rig.router.host(), QStringLiteral("wrong"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.router.logins().size() == 1; }, 10000));
    ASSERT_TRUE(rig.waitFor(Kind::needsPassword));

    ASSERT_TRUE(rig.connectAndSettle(QStringLiteral("p w&é1")));
    const auto login = rig.router.server().requests("/authenticator/login").last();
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(login.body, QByteArray("password_provided=p%20w%26") + QByteArray("é1"));
    EXPECT_EQ(rig.client->state().routing.size(), 4u);

    // A later connect without a password still carries the router's cookie.
    rig.client->disconnect();
    ASSERT_TRUE(rig.connectAndSettle());
    EXPECT_EQ(rig.router.logins().size(), 2);

    // An empty password is sent as an empty field.
    KumoRig empty;
    ASSERT_TRUE(empty.connectAndSettle(QString()));
    EXPECT_EQ(empty.router.logins(), QList<QByteArray>{"password_provided="});

    // A refused login: the product read tells.
    KumoRig refused;
    refused.router.password = "x";
    refused.router.refusal = 403;
    refused.router.refuseLogin = true;
    refused.client->connect(refused.router.host(), QStringLiteral("x"));
    ASSERT_TRUE(refused.waitFor(Kind::needsPassword));
}

TEST(KumoClient, UnusableRoutingAnswersKeepTheOldEntriesAndReportLostContact) {
    KumoRig rig;
    ASSERT_TRUE(rig.connectAndSettle());
    rig.router.params["eParamID_XPT_Destination1_Status"] = "";
    rig.router.params["eParamID_XPT_Destination2_Status"] = "two";
    rig.router.params["eParamID_XPT_Destination3_Status"] = "7";
    rig.router.answers["eParamID_XPT_Destination4_Status"] = FakeHttp::Response::text("no", 401);
    ASSERT_TRUE(rig.poll());
    EXPECT_EQ(rig.client->state().routing, (std::map<std::int64_t, std::int64_t>{{1, 1}, {2, 2}, {3, 7}, {4, 4}}));
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
    EXPECT_EQ(rig.client->status().kind, Kind::connected);

    // No destination usable: lost contact, shown only as the last error; the next answer clears it.
    rig.router.params["eParamID_XPT_Destination3_Status"] = "-";
    ASSERT_TRUE(rig.poll());
    EXPECT_EQ(rig.client->lastError(), QStringLiteral("Lost contact with %1.").arg(rig.router.host()));
    EXPECT_EQ(rig.client->status().kind, Kind::connected);
    EXPECT_EQ(rig.client->state().routing.at(3), 7);
    rig.router.params["eParamID_XPT_Destination1_Status"] = "5";
    ASSERT_TRUE(rig.poll());
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
    EXPECT_EQ(rig.client->state().routing.at(1), 5);
}

TEST(KumoClient, AFirstRoutingReadWithoutAnswersStillConnectsAndTheNextCycleReports) {
    KumoRig rig;
    for (int d = 1; d <= 4; ++d)
        rig.router.answers[QStringLiteral("eParamID_XPT_Destination%1_Status").arg(d).toStdString()] =
            FakeHttp::Response::text("<html>busy</html>", 200);
    ASSERT_TRUE(rig.connectAndSettle());
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
    EXPECT_TRUE(rig.client->state().routing.empty());
    ASSERT_TRUE(rig.poll());
    EXPECT_EQ(rig.client->lastError(), QStringLiteral("Lost contact with %1.").arg(rig.router.host()));
}

TEST(KumoClient, AFailedLineReadLeavesThatLineEmpty) {
    KumoRig rig;
    rig.router.answers["eParamID_XPT_Source2_Line_2"] = FakeHttp::Response::text("", 500);
    rig.router.answers["eParamID_XPT_Destination1_Line_1"] = FakeHttp::Response::text("<html/>", 200);
    rig.router.params["eParamID_XPT_Source2_Line_1"] = "  Cam ";
    ASSERT_TRUE(rig.connectAndSettle());
    EXPECT_EQ(rig.client->state().sourceLabels.at(2), (std::vector<std::string>{"  Cam ", ""}));
    EXPECT_EQ(rig.client->state().destinationLabels.at(1), (std::vector<std::string>{"", ""}));
}

TEST(KumoClient, RoutesAreShownOnceTakenAndFailuresStayUntilTheNextAnswer) {
    KumoRig rig;
    ASSERT_TRUE(rig.connectAndSettle());
    rig.client->route(3, 12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->state().routing.at(3) == 12; }, 10000));
    const auto sets = rig.router.server().requests("/config").last();
    EXPECT_EQ(QString::fromLatin1(sets.target), "/config?action=set&configid=0&paramid=eParamID_XPT_Destination3_Status&value=12");
    EXPECT_EQ(rig.router.params["eParamID_XPT_Destination3_Status"], "12");

    rig.router.answers["eParamID_XPT_Destination2_Status"] = FakeHttp::Response::text("", 500);
    rig.client->route(2, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->lastError().has_value(); }, 10000));
    EXPECT_EQ(rig.client->lastError(), "Route failed: The router answered with HTTP status 500.");
    EXPECT_EQ(rig.client->state().routing.at(2), 2);
    ASSERT_TRUE(rig.poll());  // destinations 1, 3 and 4 answer
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
}

TEST(KumoClient, RenamesWriteBothLinesAndShowOnlyWhatTheRouterTook) {
    KumoRig rig;
    rig.router.params["eParamID_XPT_Source6_Line_2"] = "Old";
    ASSERT_TRUE(rig.connectAndSettle());
    rig.router.server().clearLog();
    rig.client->rename(5, std::nullopt, QStringLiteral("Cam A-1"), QStringLiteral("Café"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->state().sourceLabels.at(5)[0] == "Cam A-1"; }, 10000));
    EXPECT_EQ(rig.client->state().sourceLabels.at(5), (std::vector<std::string>{"Cam A-1", "Café"}));
    const auto requests = rig.router.server().requests("/config");
    ASSERT_EQ(requests.size(), 2);
    // The network layer writes an unreserved character ("-") as itself, which means the same as "%2D".
    EXPECT_EQ(QString::fromLatin1(requests[0].target),
              "/config?action=set&configid=0&paramid=eParamID_XPT_Source5_Line_1&value=Cam%20A-1");
    EXPECT_EQ(QString::fromLatin1(requests[1].target),
              "/config?action=set&configid=0&paramid=eParamID_XPT_Source5_Line_2&value=Caf%C3%A9");
    EXPECT_EQ(rig.router.params["eParamID_XPT_Source5_Line_2"], "Café");

    // A destination: its own parameters.
    rig.client->rename(std::nullopt, 2, QStringLiteral("50%"), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->state().destinationLabels.at(2)[0] == "50%"; }, 10000));
    EXPECT_EQ(rig.router.params["eParamID_XPT_Destination2_Line_1"], "50%");
    EXPECT_EQ(QString::fromLatin1(rig.router.server().requests("/config").last().target),
              "/config?action=set&configid=0&paramid=eParamID_XPT_Destination2_Line_2&value=");

    // Neither number: nothing is sent.
    rig.router.server().clearLog();
    rig.client->rename(std::nullopt, std::nullopt, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(rig.client->inFlight(), 0);
    EXPECT_TRUE(rig.settled());

    // A line the router refused keeps its old text, and the failure is reported.
    rig.router.answers["eParamID_XPT_Source6_Line_2"] = FakeHttp::Response::text("", 500);
    rig.client->rename(6, std::nullopt, QStringLiteral("New"), QStringLiteral("Two"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->lastError().has_value(); }, 10000));
    EXPECT_EQ(rig.client->lastError(), "Rename failed: The router answered with HTTP status 500.");
    EXPECT_EQ(rig.client->state().sourceLabels.at(6), (std::vector<std::string>{"New", "Old"}));
    rig.router.answers["eParamID_XPT_Source7_Line_1"] = FakeHttp::Response::text("", 403);
    rig.router.answers["eParamID_XPT_Source7_Line_2"] = FakeHttp::Response::text("", 403);
    rig.router.server().clearLog();
    rig.client->rename(7, std::nullopt, QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.client->inFlight() == 0 && rig.router.calls().size() == 2; }, 10000));
    EXPECT_EQ(rig.client->lastError(), "Rename failed: The router asks for a password.");
    EXPECT_EQ(rig.client->state().sourceLabels.at(7), (std::vector<std::string>{"In 7", ""}));
}

TEST(KumoClient, NeverMoreThanEightRequestsInFlight) {
    KumoRig rig;
    rig.router.setUp(5, 64, 64);
    rig.router.server().setDelay(Ms(5));
    ASSERT_TRUE(rig.connectAndSettle());
    EXPECT_EQ(rig.client->peakInFlight(), KumoClient::maxInFlight);
    EXPECT_LE(rig.router.server().peakInFlight(), KumoClient::maxInFlight);
    EXPECT_EQ(rig.client->state().routing.size(), 64u);
    EXPECT_EQ(rig.client->state().sourceLabels.size(), 64u);
    EXPECT_EQ(rig.client->state().destinationLabels.size(), 64u);

    // Routes given while a read fills all eight places wait for one.
    rig.router.server().setSilent(true);
    rig.timers->advance(Ms(2000));
    ASSERT_EQ(rig.client->inFlight(), KumoClient::maxInFlight);
    rig.client->route(1, 2);
    EXPECT_EQ(rig.client->inFlight(), KumoClient::maxInFlight);
    EXPECT_EQ(rig.client->peakInFlight(), KumoClient::maxInFlight);
}

TEST(KumoClient, RequestsTimeOutOnTheClientsTimers) {
    // A silent router: after 4 s the product read has failed.
    KumoRig rig;
    rig.router.server().setSilent(true);
    rig.client->connect(rig.router.host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.router.server().requests().size() == 1; }, 10000));
    rig.timers->advance(Ms(3999));
    EXPECT_EQ(rig.client->status().kind, Kind::connecting);
    rig.timers->advance(Ms(1));
    EXPECT_EQ(rig.client->status(),
              KumoClient::Status::failure(QStringLiteral("No KUMO answered at %1 (HTTP). The request timed out.").arg(rig.router.host())));
    EXPECT_EQ(rig.client->inFlight(), 0);

    // The login has 60 s; the product read follows it.
    KumoRig login;
    login.router.server().route("POST", "/authenticator/login",
                                [](const FakeHttp::Request&) { return FakeHttp::Response::silent(); });
    login.client->connect(login.router.host(), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return login.router.logins().size() == 1; }, 10000));
    login.timers->advance(Ms(59999));
    EXPECT_TRUE(login.router.calls().isEmpty());
    login.timers->advance(Ms(1));
    ASSERT_TRUE(login.waitFor(Kind::connected));
}

TEST(KumoClient, ASupersededConnectionWritesNothing) {
    // The first router never answers; the client moves on to a second one before its time-out.
    KumoRig rig;
    FakeKumo second;
    ASSERT_TRUE(second.listen());
    second.params["eParamID_SysName"] = "Second";
    rig.router.server().setSilent(true);
    rig.client->connect(rig.router.host());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.router.server().requests().size() == 1; }, 10000));
    rig.client->connect(second.host());
    ASSERT_TRUE(rig.waitFor(Kind::connected));
    ASSERT_TRUE(rig.waitSettled());
    // The first router's request went with its time-out: only the poll waits.
    EXPECT_EQ(rig.timers->pending(), 1u);
    rig.timers->advance(Ms(1999));
    EXPECT_EQ(rig.client->status().kind, Kind::connected);
    EXPECT_EQ(rig.client->state().name, "Second");

    // A disconnect in the middle of the label read: nothing is read or written after it.
    KumoRig cut;
    cut.router.setUp(5, 64, 64);
    cut.router.server().setDelay(Ms(5));
    cut.client->connect(cut.router.host());
    ASSERT_TRUE(cut.waitFor(Kind::connected));
    QSignalSpy changed(cut.client.get(), &KumoClient::changed);
    cut.client->disconnect();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cut.client->inFlight(), 0);
    EXPECT_FALSE(cut.client->busy());
    const auto sources = cut.client->state().sourceLabels.size();
    cut.timers->advance(Ms(60000));
    EXPECT_EQ(cut.client->status().kind, Kind::idle);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cut.client->state().routing.size(), 64u);  // a disconnect keeps the state

    // A disconnect while idle publishes nothing.
    cut.client->disconnect();
    EXPECT_EQ(changed.count(), 1);

    // A route to the same router still goes after a disconnect; once it is answered, the cancelled reads
    // have still written nothing.
    cut.client->route(1, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cut.client->state().routing.at(1) == 3; }, 10000));
    EXPECT_EQ(cut.client->state().sourceLabels.size(), sources);
    EXPECT_TRUE(cut.client->state().destinationLabels.empty());
    EXPECT_EQ(cut.client->status().kind, Kind::idle);
}

TEST(KumoClient, ARouteAnsweredAfterAConnectToAnotherRouterWritesNothing) {
    KumoRig rig;
    FakeKumo second;
    ASSERT_TRUE(second.listen());
    ASSERT_TRUE(rig.connectAndSettle());
    FakeHttp::Response slow = FakeHttp::Response::json(R"({"value":"9"})");
    slow.delay = Ms(50);
    rig.router.answers["eParamID_XPT_Destination1_Status"] = slow;
    rig.client->route(1, 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.router.calls().last().startsWith("set "); }, 10000));
    rig.client->connect(second.host());
    ASSERT_TRUE(rig.waitFor(Kind::connected));
    ASSERT_TRUE(rig.waitSettled());  // the route's answer has come in too
    EXPECT_EQ(rig.client->state().routing.at(1), 1);
    EXPECT_EQ(rig.client->lastError(), std::nullopt);
}

}  // namespace kumo_client_tests
