// The power client against fake controllers: the Telnet login in its forms, reply framing and the one
// command in flight, the outlets of each brand, actions, the HTTP brands' statuses, the certificate kept
// on first use, and the guards around resource paths, stale login checks and the text kept.
#include <gtest/gtest.h>

#include "Power/PowerTestSupport.h"
#include "Support/KeychainSupport.h"

using Brand = Power::Brand;
using Maker = FakeTelnetPdu::Maker;
using Login = FakeTelnetPdu::Login;

namespace {

std::vector<std::pair<std::string, std::optional<bool>>> shown(const PowerClient& client) {
    std::vector<std::pair<std::string, std::optional<bool>>> out;
    for (const auto& outlet : client.outlets()) out.emplace_back(outlet.name, outlet.on);
    return out;
}

}  // namespace

class PowerClientTest : public PowerTest {};

TEST_F(PowerClientTest, EachTelnetBrandLogsInAndReadsItsOutlets) {
    const struct {
        Maker maker;
        Brand brand;
        QStringList queries;
        std::vector<std::pair<std::string, std::optional<bool>>> outlets;
    } cases[] = {
        {Maker::wattbox, Brand::wattbox, {"?Model", "?OutletName", "?OutletStatus"}, {{"Amp 1", true}, {"Lights", false}}},
        {Maker::apc, Brand::apc, {"olStatus all"}, {{"Amp 1", true}, {"Lights", false}}},
        {Maker::panamax, Brand::panamax, {"?OUTLETSTAT"}, {{"Outlet 1", true}, {"Outlet 2", false}}},
        {Maker::iboot, Brand::iboot, {"get outlets"}, {{"Amp 1", true}, {"Lights", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.brand)));
        FakeTelnetPdu fake(c.maker, QStringLiteral("127.0.0.2"));
        fake.knobs.echo = c.maker == Maker::apc;
        storePassword(fake.host(), "secret");
        auto pdu = client(fake.host(), c.brand);
        pdu->start();
        ASSERT_TRUE(soon([&] { return shown(*pdu) == c.outlets; }));
        EXPECT_EQ(fake.logins(), QStringList{"admin/secret"});
        EXPECT_EQ(fake.commands(), c.queries);
        EXPECT_EQ(pdu->status().kind, Kind::connected);
        // The negotiation was refused, byte for byte: WONT ECHO, DONT SUPPRESS-GO-AHEAD.
        EXPECT_TRUE(fake.bytes().startsWith(QByteArray("\xFF\xFC\x01\xFF\xFE\x03", 6))) << fake.bytes().toHex().toStdString();
        if (c.brand == Brand::wattbox) {
            EXPECT_EQ(pdu->model(), "WB-800-IPVM-12");
            // The model is asked once; the next poll reads names and states only.
            timers->advance(Ms(5000));
            ASSERT_TRUE(soon([&] { return fake.commands().size() == 5; }));
            EXPECT_EQ(fake.commands().mid(3), (QStringList{"?OutletName", "?OutletStatus"}));
        }
    }
}

TEST_F(PowerClientTest, AControllerWithoutAPromptIsLoggedInAfterItsQuietTime) {
    FakeTelnetPdu fake(Maker::wattbox, QStringLiteral("127.0.0.2"));
    fake.knobs.login = Login::none;
    auto pdu = client(fake.host(), Brand::wattbox);
    pdu->start();
    // The negotiation answer shows the session is up and the banner has arrived.
    ASSERT_TRUE(soon([&] { return fake.bytes().size() >= 6; }));
    timers->advance(Ms(1199));
    EXPECT_FALSE(pdu->loggedIn());
    timers->advance(Ms(1));
    EXPECT_TRUE(pdu->loggedIn());
    EXPECT_EQ(pdu->status().kind, Kind::connected);
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
    EXPECT_TRUE(fake.logins().isEmpty());
}

TEST_F(PowerClientTest, APasswordOnlyControllerIsLoggedInWhenNoNewPromptFollows) {
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.knobs.login = Login::passwordOnly;
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->heldText() > 0 && fake.logins().size() == 1; }));
    EXPECT_EQ(fake.logins(), QStringList{"/secret"});
    EXPECT_FALSE(pdu->loggedIn());
    timers->advance(Ms(1000));
    EXPECT_TRUE(pdu->loggedIn());
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
}

TEST_F(PowerClientTest, ALoginCheckOfAnEarlierSessionDoesNotLogInTheNextOne) {
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.knobs.login = Login::passwordOnly;
    fake.knobs.password = QStringLiteral("new");
    storePassword(fake.host(), "old");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    // New login data before the first session's check has run: the check belongs to the old session.
    pdu->setLogin("", "new");
    timers->advance(Ms(1000));
    EXPECT_FALSE(pdu->loggedIn());
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 2; }));
    EXPECT_EQ(fake.logins().last(), "/new");
    EXPECT_TRUE(fake.commands().isEmpty());  // nothing was typed at the password prompt
    ASSERT_TRUE(soon([&] { return pdu->heldText() > 0; }));
    timers->advance(Ms(1000));
    EXPECT_TRUE(pdu->loggedIn());
    ASSERT_TRUE(soon([&] { return fake.commands() == QStringList{"olStatus all"}; }));
}

TEST_F(PowerClientTest, ARejectedLoginAsksForNewLoginDataAndPausesPolling) {
    for (const auto& [maker, brand] : {std::pair{Maker::apc, Brand::apc}, std::pair{Maker::wattbox, Brand::wattbox}}) {
        SCOPED_TRACE(std::string(toRaw(brand)));
        // APC says "Access denied"; WattBox asks for the user name again.
        FakeTelnetPdu fake(maker, QStringLiteral("127.0.0.2"));
        storePassword(fake.host(), "wrong");
        auto pdu = client(fake.host(), brand);
        pdu->start();
        // A prompt after the password counts once nothing more has followed it for a moment.
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin || pdu->heldText() > 0; }));
        timers->advance(Ms(500));
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
        EXPECT_EQ(pdu->status().message, PowerClient::rejectedText);
        EXPECT_FALSE(pdu->hasSession());
        timers->advance(Ms(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(fake.connections(), 1);
        pdu->setLogin("admin", "secret");
        EXPECT_EQ(pdu->status().kind, Kind::connecting);
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && pdu->outlets().size() == 2; }));
        DeviceSecret::waitForPending();
        EXPECT_EQ(onKeychainThread([&] { return DeviceSecret::get(DeviceSecret::power, fake.host().toStdString()); }), "secret");
    }
}

// Some controllers answer a wrong login by asking again, with no message. The prompt after the password is
// the refusal: one password per connection, never shown as connected, no new session until new login data.
TEST_F(PowerClientTest, AControllerThatAsksAgainAfterThePasswordHasRefusedIt) {
    const struct {
        Maker maker;
        Brand brand;
        Login login;
        QString tried;
    } cases[] = {
        {Maker::apc, Brand::apc, Login::userAndPassword, "admin/wrong"},
        {Maker::iboot, Brand::iboot, Login::passwordOnly, "/wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.brand)));
        FakeTelnetPdu fake(c.maker, QStringLiteral("127.0.0.2"));
        fake.knobs.login = c.login;
        fake.knobs.askAgainSilently = true;
        storePassword(fake.host(), "wrong");
        auto pdu = client(fake.host(), c.brand);
        bool shownConnected = false;
        QObject::connect(pdu.get(), &PowerClient::changed, [&] { shownConnected |= pdu->status().kind == Kind::connected; });
        pdu->start();
        // The prompt after the password counts once nothing more has followed it for a moment.
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 1 && pdu->heldText() > 0; }));
        timers->advance(Ms(500));
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin || fake.logins().size() > 1; }));
        EXPECT_EQ(fake.logins(), QStringList{c.tried});
        EXPECT_EQ(pdu->status().message, PowerClient::rejectedText);
        EXPECT_FALSE(pdu->hasSession());
        // Neither quiet check declares a login the controller turned down, and polls open no new session.
        timers->advance(Ms(1200));
        timers->advance(Ms(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(pdu->status().kind, Kind::needsLogin);
        EXPECT_EQ(fake.connections(), 1);
        EXPECT_FALSE(shownConnected);

        pdu->setLogin("admin", "secret");
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 2 && (pdu->loggedIn() || pdu->heldText() > 0); }));
        timers->advance(Ms(1000));  // the password-only form is logged in by the quiet second
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && pdu->outlets().size() == 2; }));
        EXPECT_EQ(fake.logins().last(), c.login == Login::passwordOnly ? "/secret" : "admin/secret");
    }
}

// Logins as controllers really answer them, one row per kind of answer the login judge gives (its own table
// holds the transcripts): a refusal ends the session until new login data however it comes (in words at
// once, by asking again once that has settled, after a fail delay, or with a hang-up); a prompt read through
// its colours is answered; a banner that arrives in pieces after a good login is no prompt. One password
// per connection, and never a command typed as a user name.
TEST_F(PowerClientTest, LoginsAsControllersAnswerThem) {
    enum class Flow { atOnce, late, inPieces };
    struct Case {
        const char* name;
        Maker maker = Maker::apc;
        Login login = Login::userAndPassword;
        std::string password = "secret";  // the one stored; the fake takes "secret"
        Flow flow = Flow::atOnce;
        QByteArray promptTail{};
        bool askAgainSilently = false;
        bool promptAfterRefusal = true;
        bool hangUp = false;
        QByteArray welcome{};  // in pieces: the first piece after the password, then `rest`
        QByteArray rest{};
    };
    const QByteArray lastLogin = "\r\nLast login:";
    const QByteArray lastLoginRest = " Tue Mar  3 10:00:00 2026 from 10.0.0.9\r\n";
    const Case cases[] = {
        {.name = "user prompt in colour", .promptTail = "\x1b[0m"},
        {.name = "refusal within the second", .password = "wrong"},
        {.name = "refusal after 1.5 s", .password = "wrong", .flow = Flow::late},
        {.name = "refusal after 1.5 s and hang-up", .password = "wrong", .flow = Flow::late,
         .promptAfterRefusal = false, .hangUp = true},
        {.name = "banner in pieces", .flow = Flow::inPieces, .welcome = lastLogin, .rest = lastLoginRest + "apc>"},
        {.name = "asks again and again", .password = "wrong", .askAgainSilently = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Brand brand = c.maker == Maker::iboot ? Brand::iboot : Brand::apc;
        const QString query = c.maker == Maker::iboot ? QStringLiteral("get outlets") : QStringLiteral("olStatus all");
        const bool refused = c.password != "secret";
        FakeTelnetPdu fake(c.maker, QStringLiteral("127.0.0.2"));
        fake.knobs.login = c.login;
        fake.knobs.promptTail = c.promptTail;
        fake.knobs.askAgainSilently = c.askAgainSilently;
        fake.knobs.promptAfterRefusal = c.promptAfterRefusal;
        fake.knobs.hangUpOnRefusal = c.hangUp;
        fake.knobs.delayRefusal = c.flow == Flow::late;
        fake.knobs.welcome = c.welcome;
        storePassword(fake.host(), c.password);
        auto pdu = client(fake.host(), brand);
        bool shownConnected = false;
        QObject::connect(pdu.get(), &PowerClient::changed, [&] { shownConnected |= pdu->status().kind == Kind::connected; });
        pdu->start();
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));

        switch (c.flow) {
        case Flow::atOnce:
            // The controller's answer to the password has arrived (or has been acted on).
            ASSERT_TRUE(soon([&] { return pdu->status().kind != Kind::connecting || pdu->heldText() > 0; }));
            break;
        case Flow::late:
            // The quiet second passes and the poll's command goes out while the controller sits in its fail
            // delay (which drops what is typed meanwhile); then the refusal comes.
            timers->advance(Ms(1500));
            EXPECT_EQ(pdu->status().kind, Kind::connected);
            ASSERT_TRUE(soon([&] { return fake.bytes().contains(query.toUtf8()); }));
            fake.refuse();
            ASSERT_TRUE(soon([&] { return pdu->heldText() > 0 || pdu->status().kind == Kind::needsLogin; }));
            break;
        case Flow::inPieces: {
            ASSERT_TRUE(soon([&] { return pdu->heldText() > 0; }));
            timers->advance(Ms(150));
            const std::size_t before = pdu->heldText();
            fake.push(c.rest);
            ASSERT_TRUE(soon([&] { return pdu->loggedIn() || pdu->heldText() > before; }));
            break;
        }
        }
        timers->advance(Ms(1000));

        if (refused) {
            ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin; }));
            EXPECT_EQ(pdu->status().message, PowerClient::rejectedText);
            EXPECT_FALSE(pdu->hasSession());
            if (c.flow == Flow::atOnce) {
                EXPECT_FALSE(shownConnected);
            }
            // Polls open no new session with the refused login.
            timers->advance(Ms(5000));
            QCoreApplication::processEvents();
            EXPECT_EQ(fake.connections(), 1);
            EXPECT_TRUE(fake.commands().isEmpty());
        } else {
            ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && pdu->outlets().size() == 2; }));
            timers->advance(Ms(5000));
            ASSERT_TRUE(soon([&] { return fake.commands().size() == 2; }));
            EXPECT_EQ(fake.commands(), (QStringList{query, query}));
            EXPECT_EQ(pdu->status().kind, Kind::connected);
        }
        const QString tried = (c.login == Login::passwordOnly ? QString() : QStringLiteral("admin")) + QLatin1Char('/') +
                              QString::fromStdString(c.password);
        EXPECT_EQ(fake.logins(), QStringList{tried});
        EXPECT_EQ(fake.userNames(), c.login == Login::passwordOnly ? QStringList() : QStringList{"admin"});
    }
}

// A controller logs an idle session out back to its login prompt a few seconds after a good login: that is
// no refusal, whether the client polls it or sends it nothing on its own (a CyberPower). The session ends
// as after a close, nothing is typed at the prompt, and the next poll logs in again with the same login.
TEST_F(PowerClientTest, AControllerThatLogsTheSessionOutIsConnectedAgain) {
    const struct {
        Maker maker;
        Brand brand;
        QStringList commands;  // the polls of the two sessions
    } cases[] = {
        {Maker::cyberpower, Brand::cyberpower, {}},
        {Maker::apc, Brand::apc, {"olStatus all", "olStatus all"}},
        {Maker::iboot, Brand::iboot, {"get outlets", "get outlets"}},
        {Maker::panamax, Brand::panamax, {"?OUTLETSTAT", "?OUTLETSTAT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.brand)));
        FakeTelnetPdu fake(c.maker, QStringLiteral("127.0.0.2"));
        storePassword(fake.host(), "secret");
        auto pdu = client(fake.host(), c.brand);
        pdu->start();
        ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::connected && (c.commands.isEmpty() || pdu->login().proven()); }));
        // A polled controller's answer has proven the login; a CyberPower's stands after the quiet second.
        timers->advance(Ms(3000));
        ASSERT_TRUE(pdu->login().proven());
        fake.logOut();
        ASSERT_TRUE(soon([&] { return pdu->heldText() > 0 || pdu->status().kind != Kind::connected; }));
        timers->advance(Ms(500));
        ASSERT_TRUE(soon([&] { return !pdu->hasSession(); }));
        EXPECT_EQ(pdu->status().kind, Kind::failed);
        EXPECT_EQ(pdu->status().message, PowerClient::closedText);
        timers->advance(Ms(1500));  // the next poll
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 2 && pdu->status().kind == Kind::connected; }));
        ASSERT_TRUE(soon([&] { return fake.commands().size() == c.commands.size(); }));
        EXPECT_EQ(fake.connections(), 2);
        EXPECT_EQ(fake.logins(), (QStringList{"admin/secret", "admin/secret"}));
        EXPECT_EQ(fake.userNames(), (QStringList{"admin", "admin"}));
        EXPECT_EQ(fake.commands(), c.commands);
    }
}

// A controller that takes the user name and then says nothing more leaves no login to wait for: after the
// answer limit the session ends as after a close, the poll goes on, and the next one tries again. No
// password goes to a controller that never asked for it.
TEST_F(PowerClientTest, AControllerThatGoesQuietAfterTheUserNameIsTriedAgainAtTheNextPoll) {
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.knobs.quietAfterUser = true;
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.userNames().size() == 1; }));
    timers->advance(Ms(4999));
    EXPECT_TRUE(pdu->hasSession());
    EXPECT_EQ(pdu->status().kind, Kind::connecting);
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return !pdu->hasSession(); }));
    EXPECT_EQ(pdu->status().kind, Kind::failed);
    timers->advance(Ms(5000));  // the next poll
    ASSERT_TRUE(soon([&] { return fake.userNames().size() == 2; }));
    EXPECT_EQ(fake.connections(), 2);
    EXPECT_TRUE(fake.logins().isEmpty());
    EXPECT_TRUE(fake.commands().isEmpty());
}

// A controller that asks again after a wrong password and then sends a keep-alive every 200 ms (a Telnet
// NOP, which leaves nothing once the negotiation is taken out, or a NUL): what shows nothing does not hold
// the judgement of the prompt back, and the refusal shows.
TEST_F(PowerClientTest, KeepAliveBytesAfterARepeatedPromptDoNotHoldTheRefusalBack) {
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.knobs.askAgainSilently = true;
    storePassword(fake.host(), "wrong");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1 && pdu->heldText() > 0; }));
    for (int i = 0; i < 10 && pdu->status().kind != Kind::needsLogin; ++i) {
        pdu->handleBytes(i % 2 ? QByteArray(1, '\0') : QByteArray("\xFF\xF1", 2));
        timers->advance(Ms(200));
    }
    EXPECT_EQ(pdu->status().kind, Kind::needsLogin);
    EXPECT_EQ(pdu->status().message, PowerClient::rejectedText);
    EXPECT_EQ(fake.logins(), QStringList{"admin/wrong"});
}

// A banner that asks for the user name twice is answered again; one that keeps asking before any password
// is refusing, and gets no password.
TEST_F(PowerClientTest, AUserPromptRepeatedBeforeThePasswordIsAnsweredAFewTimes) {
    const struct {
        int repeats;
        bool logsIn;
    } cases[] = {{1, true}, {2, true}, {3, false}};  // an APC answers three user prompts
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeats);
        FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
        fake.knobs.userPromptRepeats = c.repeats;
        storePassword(fake.host(), "secret");
        auto pdu = client(fake.host(), Brand::apc);
        pdu->start();
        if (c.logsIn) {
            ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
            EXPECT_EQ(fake.logins(), QStringList{"admin/secret"});
            EXPECT_EQ(pdu->status().kind, Kind::connected);
        } else {
            ASSERT_TRUE(soon([&] { return pdu->status().kind == Kind::needsLogin || !fake.logins().isEmpty(); }));
            EXPECT_EQ(pdu->status().message, PowerClient::rejectedText);
            EXPECT_TRUE(fake.logins().isEmpty());
        }
    }
}

TEST_F(PowerClientTest, ASilentControllersCommandEndsAtItsTimerAndTheNextGoesOut) {
    FakeTelnetPdu fake(Maker::wattbox, QStringLiteral("127.0.0.2"));
    fake.knobs.silent = true;
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::wattbox);
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
    timers->advance(Ms(3999));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.commands().size(), 1);
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 2; }));
    EXPECT_EQ(fake.commands().last(), "?OutletName");
    EXPECT_EQ(pdu->status().kind, Kind::connected);
    EXPECT_TRUE(pdu->outlets().empty());
}

TEST_F(PowerClientTest, CyberPowerShowsEightOutletsAndTheLastCommandedState) {
    FakeTelnetPdu fake(Maker::cyberpower, QStringLiteral("127.0.0.2"));
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::cyberpower);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 8; }));
    EXPECT_EQ(pdu->outlets()[7], (Power::Outlet{8, "Outlet 8", std::nullopt, std::nullopt}));
    ASSERT_TRUE(soon([&] { return pdu->loggedIn(); }));
    pdu->act(Power::Action::off, 3);
    ASSERT_TRUE(soon([&] { return fake.commands() == QStringList{"oltctrl index 3 act off"}; }));
    ASSERT_TRUE(soon([&] { return pdu->lastAction().has_value(); }));
    EXPECT_EQ(pdu->lastAction(), "Turned off Outlet 3.");
    EXPECT_EQ(pdu->outlets()[2].on, false);
}

TEST_F(PowerClientTest, ActionsSendTheirLineAndAreReadBack) {
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.outlets.push_back({QString(), false});
    storePassword(fake.host(), "secret");
    auto pdu = client(fake.host(), Brand::apc);
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 3; }));
    pdu->act(Power::Action::on, 2);
    ASSERT_TRUE(soon([&] { return pdu->lastAction() == "Turned on Lights."; }));
    pdu->act(Power::Action::reboot, 3);
    ASSERT_TRUE(soon([&] { return pdu->lastAction() == "Rebooting outlet 3."; }));
    EXPECT_EQ(fake.commands().mid(1), (QStringList{"olOn 2", "olReboot 3"}));
    // A second later the states are read again.
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return pdu->outlets()[1].on == true && fake.commands().size() >= 4; }));
}

TEST_F(PowerClientTest, NothingSentMeansNoLastAction) {
    // A Panamax has no power-cycle command.
    FakeTelnetPdu panamax(Maker::panamax, QStringLiteral("127.0.0.2"));
    panamax.knobs.user = QString();
    storePassword(panamax.host(), "secret");
    auto pdu = client(panamax.host(), Brand::panamax, "");
    pdu->start();
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
    pdu->act(Power::Action::reboot, 1);
    DeviceSecret::waitForPending();
    QCoreApplication::processEvents();
    timers->advance(Ms(5000));
    ASSERT_TRUE(soon([&] { return panamax.commands().size() == 2; }));
    EXPECT_EQ(panamax.commands(), (QStringList{"?OUTLETSTAT", "?OUTLETSTAT"}));
    EXPECT_EQ(pdu->lastAction(), std::nullopt);

    // A controller that refuses the connection: the line was never written.
    auto unreachable = client(QStringLiteral("127.0.0.2:1"), Brand::apc);
    unreachable->act(Power::Action::off, 1);
    ASSERT_TRUE(soon([&] { return unreachable->status().kind == Kind::failed; }));
    timers->advance(Ms(1000));
    EXPECT_EQ(unreachable->lastAction(), std::nullopt);
}

TEST_F(PowerClientTest, TheTextKeptWhileWaitingIsBounded) {
    auto pdu = client(QStringLiteral("127.0.0.2:1"), Brand::apc);
    const QByteArray chunk(40 * 1024, 'x');
    pdu->handleBytes(chunk);
    pdu->handleBytes(chunk);
    EXPECT_EQ(pdu->heldText(), 64u * 1024);
    // The end is kept: a prompt after a flood is still seen.
    pdu->handleBytes("\r\nUsername: ");
    EXPECT_EQ(pdu->heldText(), 0u);  // answered: the user name went out and the text was consumed
}

TEST_F(PowerClientTest, StartingTwiceStartsOnePollAndStopEndsIt) {
    FakeTelnetPdu fake(Maker::panamax, QStringLiteral("127.0.0.2"));
    fake.knobs.login = Login::none;
    auto pdu = client(fake.host(), Brand::panamax, "");
    pdu->start();
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.bytes().size() >= 6; }));
    timers->advance(Ms(1200));
    ASSERT_TRUE(soon([&] { return pdu->outlets().size() == 2; }));
    timers->advance(Ms(5000));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.commands().size(), 2);
    pdu->stop();
    EXPECT_FALSE(pdu->hasSession());
    timers->advance(Ms(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.commands().size(), 2);
    pdu->start();
    ASSERT_TRUE(soon([&] { return fake.connections() == 2; }));
}
