// The HTTP power controllers: Synaccess and Raritan outlets and actions, the answers to statuses, the
// certificate trusted on first use, and resource paths that must stay on the controller.
#include <gtest/gtest.h>

#include "Power/PowerTestSupport.h"

namespace PowerHttpClientTests {

using Brand = Power::Brand;
using Maker = FakeHttpPdu::Maker;

namespace {

struct Made {
    QTemporaryDir dir;
    std::optional<FakeHttp::Certificates::Files> a, b;
};

const Made& certificates() {
    static Made made;
    static const bool once = [] {
        made.a = FakeHttp::Certificates::make(made.dir.path(), "a");
        made.b = FakeHttp::Certificates::make(made.dir.path(), "b");
        return true;
    }();
    (void)once;
    return made;
}

QSslConfiguration tls(const FakeHttp::Certificates::Files& files) {
    return FakeHttp::tlsFromFiles(files.certificate, files.key).value_or(QSslConfiguration());
}

FakeHttp::Server::Options plain(const char* address = "127.0.0.2") { return {QHostAddress(QString::fromLatin1(address)), 0, std::nullopt}; }

}  // namespace

class PowerHttpClientTest : public PowerTest {};

TEST_F(PowerHttpClientTest, SynaccessStatesAndActions) {
    FakeHttpPdu fake(Maker::synaccess, plain());
    ASSERT_TRUE(fake.listen());
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::synaccess);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
    EXPECT_EQ(pdu->outlets()[0], (Power::Outlet{1, "Outlet 1", true, std::nullopt}));
    EXPECT_EQ(pdu->outlets()[1], (Power::Outlet{2, "Outlet 2", false, std::nullopt}));
    EXPECT_EQ(pdu->status().kind, Kind::connected);
    EXPECT_EQ(fake.server().requests().front().target, "/cmd.cgi?$A5");
    EXPECT_EQ(fake.server().requests().front().header("Authorization"), "Basic " + QByteArray("admin:secret").toBase64());

    pdu->act(Power::Action::on, 2);
    ASSERT_TRUE(soon([&] { return pdu->lastAction() == "Turned on Outlet 2."; }));
    EXPECT_EQ(fake.server().requests().last().target, "/cmd.cgi?$A3%202%201");
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return pdu->outlets()[1].on == true; }));
}

TEST_F(PowerHttpClientTest, RefusalsAndErrorsSetTheStatusAndNoLastAction) {
    const struct {
        int code;
        Kind kind;
        QString message;
    } cases[] = {
        {401, Kind::needsLogin, QStringLiteral("The PDU refused the login (HTTP 401).")},
        {403, Kind::needsLogin, QStringLiteral("The PDU refused the login (HTTP 403).")},
        {500, Kind::failed, QStringLiteral("HTTP 500")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        FakeHttpPdu fake(Maker::synaccess, plain());
        ASSERT_TRUE(fake.listen());
        fake.status = c.code;
        auto pdu = client(fake.host(), Brand::synaccess);
        pdu->refresh();
        ASSERT_TRUE(soon([&] { return pdu->status().kind == c.kind; }));
        EXPECT_EQ(pdu->status().message, c.message);
        pdu->act(Power::Action::off, 1);
        ASSERT_TRUE(soon([&] { return fake.server().requests().size() == 2; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(pdu->lastAction(), std::nullopt);
    }
}

TEST_F(PowerHttpClientTest, RaritanListsOnceAndReadsStatesEveryPoll) {
    FakeHttpPdu fake(Maker::raritan, plain());
    ASSERT_TRUE(fake.listen());
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::raritan);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2 && pdu->outlets()[1].on.has_value(); }));
    EXPECT_EQ(pdu->outlets()[0], (Power::Outlet{1, "Amp rack", true, "/tfwopaque/outlet.0"}));
    EXPECT_EQ(pdu->outlets()[1], (Power::Outlet{2, "Projector", false, "/tfwopaque/outlet.1"}));
    EXPECT_EQ(fake.calls(), (QStringList{"getOutlets /model/pdu/0", "getSettings /tfwopaque/outlet.0",
                                         "getSettings /tfwopaque/outlet.1", "getState /tfwopaque/outlet.0",
                                         "getState /tfwopaque/outlet.1"}));
    EXPECT_EQ(fake.server().requests().front().header("Content-Type"), "application/json");

    pdu->act(Power::Action::on, 2);
    ASSERT_TRUE(soon([&] { return pdu->lastAction() == "Turned on Projector."; }));
    EXPECT_EQ(fake.server().requests().last().body, R"({"jsonrpc":"2.0","method":"setPowerState","params":{"pstate":1},"id":1})");
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return pdu->outlets()[1].on == true; }));
    EXPECT_EQ(fake.calls().mid(6), (QStringList{"getState /tfwopaque/outlet.0", "getState /tfwopaque/outlet.1"}));
}

// A Raritan PX that starts refusing partway through a poll, while its outlets are listed or while their
// states are read, gets nothing more with that login: the poll ends at the refusal, and the next waits for
// new login data.
TEST_F(PowerHttpClientTest, ARaritanRefusingPartwayGetsNothingMoreWithThatLogin) {
    const struct {
        const char* name;
        int refuseFrom;  // the first request refused
        int polls;       // polls before the one that meets the refusal
    } cases[] = {{"while listing", 3, 0}, {"while reading states", 11, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        timers = std::make_shared<ManualTimers>();  // none left behind by the case before
        FakeHttpPdu fake(Maker::raritan, plain());
        fake.outlets.push_back({QStringLiteral("Lights"), false, {}});
        fake.outlets.push_back({QStringLiteral("Spare"), true, {}});
        ASSERT_TRUE(fake.listen());
        storePassword(fake.host(), "secret");
        auto pdu = client(fake.host(), Brand::raritan);
        pdu->start();
        for (int poll = 0; poll < c.polls; ++poll) {
            ASSERT_TRUE(soon([&] { return fake.calls().size() == 9 && timers->nextIn() == Ms(5000); }));
            timers->advance(Ms(5000));
        }
        fake.refuseFrom = c.refuseFrom;
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
        EXPECT_EQ(pdu->status().message, QStringLiteral("The PDU refused the login (HTTP 401)."));
        // The poll has ended once the next one is scheduled; it sends nothing.
        ASSERT_TRUE(soon([&] { return timers->nextIn() == Ms(5000); }));
        EXPECT_EQ(fake.calls().size(), c.refuseFrom);
        timers->advance(Ms(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(fake.calls().size(), c.refuseFrom);

        // New login data are tried at once.
        fake.refuseFrom.reset();
        pdu->setLogin("admin", "secret");
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && fake.calls().size() > c.refuseFrom; }));
    }
}

TEST_F(PowerHttpClientTest, ARaritanWithoutOutletsIsAskedAgain) {
    FakeHttpPdu fake(Maker::raritan, plain());
    fake.outlets.clear();
    ASSERT_TRUE(fake.listen());
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::raritan);
    pdu->start();
    // The poll has ended once the next one is scheduled.
    ASSERT_TRUE(soon([&] { return fake.calls().size() == 1 && timers->nextIn() == Ms(5000); }));
    timers->advance(Ms(5000));
    ASSERT_TRUE(soon([&] { return fake.calls() == QStringList{"getOutlets /model/pdu/0", "getOutlets /model/pdu/0"}; }));
    EXPECT_TRUE(pdu->outlets().empty());
}

TEST_F(PowerHttpClientTest, AResourcePathThatIsNoPathIsNeverRequested) {
    FakeHttpPdu other(Maker::raritan, plain("127.0.0.3"));
    ASSERT_TRUE(other.listen());
    FakeHttpPdu fake(Maker::raritan, plain());
    fake.outlets[0].rid = QStringLiteral("@") + other.host() + QStringLiteral("/tfwopaque/outlet.0");
    ASSERT_TRUE(fake.listen());
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::raritan);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2 && pdu->outlets()[1].on.has_value(); }));
    EXPECT_EQ(pdu->outlets()[0], (Power::Outlet{1, "", std::nullopt, std::nullopt}));
    pdu->act(Power::Action::off, 1);
    pdu->act(Power::Action::off, 2);
    ASSERT_TRUE(soon([&] { return pdu->lastAction() == "Turned off Projector."; }));
    EXPECT_TRUE(other.server().requests().isEmpty());
    EXPECT_EQ(fake.calls().size(), 4);  // list, one name, one state, one switch
}

TEST_F(PowerHttpClientTest, AnHTTPSCertificateIsTrustedOnFirstUseAndAChangedOneGetsNothing) {
    ASSERT_TRUE(certificates().a && certificates().b) << "openssl could not make the test certificates";
    FakeHttpPdu fake(Maker::synaccess, {QHostAddress(QStringLiteral("127.0.0.2")), 0, tls(*certificates().a)});
    ASSERT_TRUE(fake.listen());
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::synaccess, "admin", true);
    pdu->refresh();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
    EXPECT_EQ(pdu->status().kind, Kind::connected);

    fake.server().setCertificate(tls(*certificates().b));
    fake.server().clearLog();
    pdu->act(Power::Action::off, 1);
    ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::failed; }));
    EXPECT_EQ(pdu->status().message, PowerClient::certificateChangedText);
    EXPECT_TRUE(fake.server().requests().isEmpty());
    EXPECT_EQ(fake.outlets[0].on, true);
    EXPECT_EQ(pdu->lastAction(), std::nullopt);

    // Forgetting it (the controller removed and added again) trusts the new one.
    pdu->forgetCertificate();
    pdu->refresh();
    ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected; }));
}

TEST_F(PowerHttpClientTest, APDUThatComesBackWithAnotherCertificateIsReportedAndGetsNoCredentials) {
    ASSERT_TRUE(certificates().a && certificates().b) << "openssl could not make the test certificates";
    const struct {
        Maker maker;
        Brand brand;
    } cases[] = {{Maker::synaccess, Brand::synaccess}, {Maker::raritan, Brand::raritan}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.maker));
        FakeHttpPdu fake(c.maker, {QHostAddress(QStringLiteral("127.0.0.2")), 0, tls(*certificates().a)});
        fake.laterCertificate = tls(*certificates().b);
        ASSERT_TRUE(fake.listen());
        storePassword(fake.host(), "secret");
        qint64 firstBytes = -1;
        QObject::connect(&fake.server(), &FakeHttp::Server::received, [&] {
            if (firstBytes < 0) firstBytes = fake.server().bytesReceived();
        });
        auto pdu = client(fake.host(), c.brand, "admin", true);
        // Synaccess reads its states in one request, so its first poll ends well; Raritan's needs more.
        for (int poll = 0; poll < 2 && pdu->status().kind != Kind::failed; ++poll) {
            bool over = false;
            pdu->refresh([&] { over = true; });
            ASSERT_TRUE(soon([&] { return over; }));
        }
        EXPECT_EQ(pdu->status(), (PowerClient::Status{Kind::failed, PowerClient::certificateChangedText}));
        // Only the first connection, with the certificate first met, got a request and the login.
        ASSERT_EQ(fake.server().requests().size(), 1);
        EXPECT_EQ(fake.server().requests()[0].connection, 1);
        EXPECT_EQ(fake.server().requests()[0].header("Authorization"), "Basic " + QByteArray("admin:secret").toBase64());
        EXPECT_EQ(fake.server().bytesReceived(), firstBytes);
        EXPECT_EQ(pdu->lastAction(), std::nullopt);
    }
}

}  // namespace PowerHttpClientTests
