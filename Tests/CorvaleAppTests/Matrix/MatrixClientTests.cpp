// The matrix client against fake switchers on injected timers: the quiet-time and prompt logins, refusals,
// polling per brand, Extron names, the Lightware tree probe, routes and presets, line cutting, closes, and
// the guards: timers that end with their connection, counts beyond any real switcher, endless lines.
#include <gtest/gtest.h>

#include "Matrix/MatrixTestSupport.h"
#include "Platform/DevicePassword.h"
#include "Support/KeychainSupport.h"

namespace {

const QByteArray esc("\x1b");

QList<QByteArray> tail(const FakeMatrix& fake, qsizetype from) { return fake.commands().mid(from); }

}  // namespace

class MatrixClientTest : public MatrixTest {};

TEST_F(MatrixClientTest, ASwitcherWithoutAPromptIsConnectedAfterTheQuietTimeAndPolledEveryThreeSeconds) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::kramer));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    ASSERT_TRUE(soon([&] { return mx->linkReady(); }));
    EXPECT_EQ(timers->pending(), 1u);
    timers->advance(Ms(1199));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    EXPECT_TRUE(fake.commands().isEmpty());
    timers->advance(Ms(1));
    EXPECT_EQ(mx->status().kind, Kind::connected);
    EXPECT_TRUE(mx->polling());
    ASSERT_TRUE(soon([&] { return fake.commands() == QList<QByteArray>{"#INFO-IO?"}; }));
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));
    EXPECT_EQ(mx->state().inputs, 4);
    // Once the outputs are known each poll asks for every output's source.
    timers->advance(Ms(2999));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.commands().size(), 1);
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 6; }));
    EXPECT_EQ(tail(fake, 1), (QList<QByteArray>{"#INFO-IO?", "#VID? 1", "#VID? 2", "#VID? 3", "#VID? 4"}));
    ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
    EXPECT_TRUE(fake.logins().isEmpty());
}

TEST_F(MatrixClientTest, EachBrandReadsItsRoutingFromItsStatusQueries) {
    const struct {
        Maker maker;
        Brand brand;
        QList<QByteArray> queries;
    } cases[] = {
        {Maker::avpro, Brand::avpro, {"GET STA"}},
        {Maker::atlona, Brand::atlona, {"Status"}},
        {Maker::extron, Brand::extron, {"I", esc + "0*1*1VC"}},
        {Maker::kramer, Brand::kramer, {"#INFO-IO?"}},
        {Maker::lightware, Brand::lightware, {"GET /MEDIA/XP/VIDEO.DestinationConnectionStatus"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.brand)));
        FakeMatrix fake(c.maker, QStringLiteral("127.0.0.2"));
        fake.routes = {{1, 2}, {2, 1}, {3, 4}, {4, 3}};
        auto mx = client();
        connectPlain(*mx, fake, c.brand);
        ASSERT_TRUE(soon([&] { return fake.commands().size() == c.queries.size(); }));
        EXPECT_EQ(fake.commands(), c.queries);
        if (c.brand == Brand::kramer) {
            // Kramer reports its sizes first; the routes come with the next poll's per-output queries.
            ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));
            timers->advance(Ms(3000));
        }
        ASSERT_TRUE(soon([&] { return mx->state().routes == std::map<std::int64_t, std::int64_t>{{1, 2}, {2, 1}, {3, 4}, {4, 3}}; }));
        EXPECT_EQ(mx->state().outputs, 4);
        EXPECT_EQ(mx->state().lightwareV1, c.brand == Brand::lightware ? std::optional<bool>(false) : std::nullopt);
        // The Telnet makers' option offers were refused byte for byte: WONT ECHO, DONT SUPPRESS-GO-AHEAD; the
        // others negotiate nothing.
        const bool telnet = Matrix::isTelnet(c.brand);
        EXPECT_EQ(fake.bytes().contains(QByteArray("\xFF\xFC\x01\xFF\xFE\x03", 6)), telnet)
            << fake.bytes().toHex(' ').toStdString();
    }
}

TEST_F(MatrixClientTest, AUserAndPasswordLoginIsAnsweredAndConnectsOneSecondAfterThePassword) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::userAndPassword;
    fake.knobs.user = QStringLiteral("operator");
    storePassword(fake.host(), "secret");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro, "operator"));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    EXPECT_EQ(fake.logins(), QStringList{"operator/secret"});
    EXPECT_TRUE(mx->sentUser());
    // The quiet-time check after connecting sees the answered prompt and leaves the login to the password.
    timers->advance(Ms(999));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    timers->advance(Ms(1));
    EXPECT_EQ(mx->status().kind, Kind::connected);
    timers->advance(Ms(200));
    ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
    EXPECT_EQ(fake.commands(), QList<QByteArray>{"GET STA"});
    // Both answers went out with CR LF.
    EXPECT_TRUE(fake.bytes().contains("operator\r\nsecret\r\n"));
}

TEST_F(MatrixClientTest, APasswordPromptWithNothingStoredIsAnsweredWithALineEndAlone) {
    FakeMatrix fake(Maker::atlona, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    fake.knobs.password = QString();
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::atlona));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    EXPECT_EQ(fake.logins(), QStringList{"/"});
    timers->advance(Ms(1000));
    EXPECT_EQ(mx->status().kind, Kind::connected);
}

// A switcher that takes the user name and then says nothing more has left the login: five seconds after the
// answer the client gives that connection up and connects again (here to a switcher that asks for none).
TEST_F(MatrixClientTest, AUserPromptWithoutAPasswordPromptIsLeftAndTheClientConnectsAgain) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::kramer, "admin"));
    ASSERT_TRUE(soon([&] { return mx->linkReady() && fake.openConnections() == 1; }));
    fake.push("Welcome\r\n~01@VID 3>1 OK\r\nlogin: ");
    ASSERT_TRUE(soon([&] { return fake.commands() == QList<QByteArray>{"admin"}; }));
    // What arrived with the prompt was not read.
    EXPECT_TRUE(mx->state().routes.empty());
    timers->advance(Ms(4999));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    EXPECT_EQ(fake.connections(), 1);
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return fake.connections() == 2 && mx->linkReady(); }));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    timers->advance(Ms(1200));
    EXPECT_EQ(mx->status().kind, Kind::connected);
    EXPECT_TRUE(mx->polling());
}

// A switcher that logs the session out back to its login prompt after a good login: no poll is typed at the
// prompt; the client connects again and logs in with the same login, a reconnect delay after it asked for
// the last connection.
TEST_F(MatrixClientTest, ASwitcherThatLogsTheSessionOutIsConnectedAgain) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::userAndPassword;
    storePassword(fake.host(), "secret");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return mx->login().proven(); }));  // the first poll's answer
    fake.logOut();
    ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
    timers->advance(Ms(500));
    EXPECT_FALSE(mx->hasConnection());
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    timers->advance(Ms(1499));
    EXPECT_FALSE(mx->hasConnection());
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 2; }));
    timers->advance(Ms(1000));
    EXPECT_EQ(mx->status().kind, Kind::connected);
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 2; }));
    EXPECT_EQ(fake.commands(), (QList<QByteArray>{"GET STA", "GET STA"}));
    EXPECT_EQ(fake.logins(), (QStringList{"admin/secret", "admin/secret"}));
    EXPECT_EQ(fake.userNames(), (QStringList{"admin", "admin"}));
}

// Commands wait while the login is decided, up to 1,024 of them: one more is turned away, not shown, and the
// switcher's state says so.
TEST_F(MatrixClientTest, ACommandPastTheWaitingLimitIsTurnedAwayAndSaidSo) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return mx->linkReady(); }));
    for (int i = 0; i < 1024; ++i) mx->route(1, 1);
    EXPECT_EQ(mx->waiting(), 1024u);
    EXPECT_EQ(mx->state().lastError, std::nullopt);
    mx->route(3, 2);
    EXPECT_EQ(mx->waiting(), 1024u);
    EXPECT_EQ(mx->state().lastError, MatrixClient::tooManyWaitingText);
    EXPECT_EQ(mx->state().routes, (std::map<std::int64_t, std::int64_t>{{1, 1}}));
}

TEST_F(MatrixClientTest, ARefusedLoginAsksForNewLoginDataWhichConnectAgain) {
    const struct {
        QByteArray rejection;
        bool promptAgain;
        QStringList tried;
    } cases[] = {
        // The refusal ends the session: its words tell.
        {"Login incorrect", false, {"admin/wrong"}},
        {"INVALID password", false, {"admin/wrong"}},
        {"Access Denied", false, {"admin/wrong"}},
        // The refusal comes with a new prompt, which is answered; the fifth prompt on one connection is not.
        {"Login incorrect", true, {"admin/wrong", "admin/wrong"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rejection.toStdString() + (c.promptAgain ? ", prompt again" : ""));
        // A port can come round again: the login the last case gave is not known to this one.
        DevicePassword::forgetSession();
        FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
        fake.knobs.login = FakeMatrix::Login::userAndPassword;
        fake.knobs.rejection = c.rejection;
        fake.knobs.promptAgain = c.promptAgain;
        storePassword(fake.host(), "wrong");
        auto mx = client();
        mx->connectTo(config(fake.host(), Brand::extron));
        // Each prompt after the password is answered once nothing more has followed it for a moment.
        ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin || mx->judgingPrompt(); }));
        while (mx->judgingPrompt()) {
            timers->advance(Ms(500));
            ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin || mx->judgingPrompt(); }));
        }
        EXPECT_EQ(mx->status().message, MatrixClient::rejectedText);
        EXPECT_FALSE(mx->hasConnection());
        timers->advance(Ms(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(mx->status().kind, Kind::needsLogin);
        EXPECT_EQ(fake.logins(), c.tried);
        EXPECT_EQ(fake.connections(), 1);

        fake.knobs.promptAgain = true;
        mx->setLogin("admin", "secret");
        EXPECT_EQ(mx->status().kind, Kind::connecting);
        ASSERT_TRUE(soon([&] { return fake.logins().size() == c.tried.size() + 1; }));
        EXPECT_EQ(fake.logins().last(), "admin/secret");
        timers->advance(Ms(1000));
        EXPECT_EQ(mx->status().kind, Kind::connected);
        DeviceSecret::waitForPending();
        EXPECT_EQ(onKeychainThread([&] { return DeviceSecret::get(DeviceSecret::matrix, fake.host().toStdString()); }), "secret");
    }
}

// Logins as switchers really answer them, one row per kind of answer the login judge gives (its own table
// holds the transcripts): a refusal counts until the switcher has answered a command (many take a second or
// two over a wrong password), in words, by asking again or with a hang-up; a prompt read through its colours
// is answered, and answered again a few times; a banner that arrives in pieces after a good login is no
// prompt. A command is never typed at a login prompt.
TEST_F(MatrixClientTest, LoginsAsSwitchersAnswerThem) {
    enum class Flow { atOnce, late, inPieces };
    struct Case {
        const char* name;
        FakeMatrix::Login login = FakeMatrix::Login::userAndPassword;
        std::string password = "secret";  // the one stored; the fake takes "secret"
        Flow flow = Flow::atOnce;
        QByteArray promptTail{};
        QByteArray rejection = "Login incorrect";
        bool promptAgain = false;
        bool hangUp = false;
        QByteArray welcome{};  // in pieces: the first piece after the password, then `rest`
        QByteArray rest{};
        int passwords = 1;   // tried on the one connection
    };
    const Case cases[] = {
        {.name = "user prompt in colour", .promptTail = "\x1b[0m"},
        {.name = "refusal within the second", .password = "wrong", .hangUp = true},
        {.name = "refusal after 1.5 s", .password = "wrong", .flow = Flow::late, .promptAgain = true},
        {.name = "refusal after 1.5 s and hang-up", .password = "wrong", .flow = Flow::late,
         .rejection = "Access denied", .hangUp = true},
        {.name = "banner in pieces", .flow = Flow::inPieces, .welcome = "\r\nLast login:",
         .rest = " Tue Mar  3 10:00:00 2026 from 10.0.0.9\r\n"},
        {.name = "asks again and again", .password = "wrong", .rejection = "", .promptAgain = true, .passwords = 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevicePassword::forgetSession();
        const bool refused = c.password != "secret";
        FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
        fake.knobs.login = c.login;
        fake.knobs.promptTail = c.promptTail;
        fake.knobs.rejection = c.rejection;
        fake.knobs.promptAgain = c.promptAgain;
        fake.knobs.closeOnRefusal = c.hangUp;
        fake.knobs.delayRefusal = c.flow == Flow::late;
        fake.knobs.welcome = c.welcome;
        storePassword(fake.host(), c.password);
        auto mx = client();
        mx->connectTo(config(fake.host(), Brand::avpro));
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));

        switch (c.flow) {
        case Flow::atOnce:
            if (!refused) break;
            // The switcher's answer to the password has arrived; each prompt after the password is answered
            // once it has settled, as long as the switcher has not asked too often.
            ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin || mx->judgingPrompt(); }));
            for (int prompt = 0; prompt < 8 && mx->judgingPrompt(); ++prompt) {
                timers->advance(Ms(500));
                ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin || mx->judgingPrompt(); }));
            }
            break;
        case Flow::late:
            // The quiet second passes and the first poll goes out while the switcher sits in its fail delay
            // (which drops what is typed meanwhile); then the refusal comes.
            timers->advance(Ms(1500));
            EXPECT_EQ(mx->status().kind, Kind::connected);
            ASSERT_TRUE(soon([&] { return fake.bytes().contains("GET STA"); }));
            fake.refuse();
            ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin || mx->judgingPrompt(); }));
            timers->advance(Ms(500));
            break;
        case Flow::inPieces:
            ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
            timers->advance(Ms(150));
            fake.push(c.rest);
            ASSERT_TRUE(soon([&] { return !mx->judgingPrompt(); }));
            break;
        }
        timers->advance(Ms(1000));

        if (refused) {
            ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin; }));
            EXPECT_EQ(mx->status().message, MatrixClient::rejectedText);
            EXPECT_FALSE(mx->hasConnection());
            // Polling waits for new login data.
            timers->advance(Ms(3000));
            QCoreApplication::processEvents();
            EXPECT_FALSE(mx->polling());
            EXPECT_EQ(fake.connections(), 1);
            EXPECT_TRUE(fake.commands().isEmpty());
        } else {
            ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
            timers->advance(Ms(3000));
            ASSERT_TRUE(soon([&] { return fake.commands().size() == 2; }));
            EXPECT_EQ(fake.commands(), (QList<QByteArray>{"GET STA", "GET STA"}));
            EXPECT_EQ(mx->status().kind, Kind::connected);
        }
        const QString tried = (c.login == FakeMatrix::Login::passwordOnly ? QString() : QStringLiteral("admin")) +
                              QLatin1Char('/') + QString::fromStdString(c.password);
        EXPECT_EQ(fake.logins(), QStringList(c.passwords, tried));
        EXPECT_EQ(fake.userNames(),
                  c.login == FakeMatrix::Login::passwordOnly ? QStringList() : QStringList(c.passwords, QStringLiteral("admin")));
    }
}

// A route asked for while a banner piece after the login is being judged waits, and goes out once the
// banner went on: it is never typed before the verdict, nor dropped while it shows.
TEST_F(MatrixClientTest, ARouteAskedForWhileAPromptIsJudgedGoesOutAfter) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::userAndPassword;
    fake.knobs.silent = true;  // no answer proves the login meanwhile
    storePassword(fake.host(), "secret");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    timers->advance(Ms(1000));
    ASSERT_EQ(mx->status().kind, Kind::connected);
    ASSERT_TRUE(soon([&] { return fake.commands() == QList<QByteArray>{"GET STA"}; }));
    fake.push("\r\nLast login:");
    ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
    mx->route(3, 2);
    EXPECT_EQ(mx->state().routes.at(2), 3);
    EXPECT_EQ(mx->waiting(), 1u);  // not written while the verdict is out
    timers->advance(Ms(150));
    fake.push(" Tue Mar  3 10:00:00 2026 from 10.0.0.9\r\n");
    ASSERT_TRUE(soon([&] { return fake.commands().contains("SET OUT2 VS IN3"); }));
    EXPECT_EQ(mx->status().kind, Kind::connected);
}

// What the switcher sent while a prompt was being judged is read once the judge has decided, not with the
// next chunk: here a route line that came with a banner piece, then blanks past the 1,024 bytes of a line the
// judge holds, so that the judgement ends on nothing asked.
TEST_F(MatrixClientTest, WhatCameWhileAPromptWasJudgedIsReadOnceItIsDecided) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::avpro);
    ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
    mx->handleBytes("OUT2 VS IN3\r\nLast login:");
    ASSERT_TRUE(mx->judgingPrompt());
    EXPECT_EQ(mx->state().routes.at(2), 2);
    mx->handleBytes(QByteArray(2048, ' '));
    timers->advance(Ms(500));
    EXPECT_FALSE(mx->judgingPrompt());
    EXPECT_EQ(mx->status().kind, Kind::connected);
    EXPECT_EQ(mx->state().routes.at(2), 3);
}

// A switcher that asks for the password again 400 ms after each one: every prompt is judged once it has
// settled, the quiet second of a password ends when the next goes out, so the panel never shows connected
// and no poll is typed as a password; after a few answers the login is refused.
TEST_F(MatrixClientTest, APasswordAskedAgainAfterEachIsAnsweredAFewTimesAndRefused) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    fake.knobs.delayRefusal = true;
    fake.knobs.rejection = "";
    storePassword(fake.host(), "wrong");
    auto mx = client();
    bool shownConnected = false;
    QObject::connect(mx.get(), &MatrixClient::changed, [&] { shownConnected |= mx->status().kind == Kind::connected; });
    mx->connectTo(config(fake.host(), Brand::avpro));
    for (int password = 1; password <= 4; ++password) {
        SCOPED_TRACE(password);
        ASSERT_TRUE(soon([&] { return fake.logins().size() == password; }));
        timers->advance(Ms(400));
        fake.refuse();
        ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
        timers->advance(Ms(500));
    }
    ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin; }));
    EXPECT_EQ(fake.logins(), QStringList(4, QStringLiteral("/wrong")));
    EXPECT_FALSE(fake.bytes().contains("GET STA"));
    EXPECT_FALSE(shownConnected);
}

// A switcher that asks again after a wrong password and then sends a keep-alive every 200 ms (a Telnet NOP,
// which leaves nothing once the negotiation is taken out, or a NUL): what shows nothing does not hold the
// prompt's judgement back, and the password is given again.
TEST_F(MatrixClientTest, KeepAliveBytesAfterARepeatedPromptDoNotHoldItBack) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    fake.knobs.rejection = "";
    storePassword(fake.host(), "wrong");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1 && mx->judgingPrompt(); }));
    for (int i = 0; i < 5; ++i) {
        mx->handleBytes(i % 2 ? QByteArray(1, '\0') : QByteArray("\xFF\xF1", 2));
        timers->advance(Ms(100));
    }
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 2; }));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
}

TEST_F(MatrixClientTest, ATypedLoginIsUsedWhenTheKeychainWillNotKeepIt) {
    const struct {
        const char* label;
        bool unreachable;  // else it reads, but refuses to store
        QString firstTry;  // what the first connection answers the prompts with
    } cases[] = {{"keychain out of reach", true, QStringLiteral("admin/")},
                 {"keychain refusing stores", false, QStringLiteral("admin/earlier")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DevicePassword::forgetSession();
        FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
        fake.knobs.login = FakeMatrix::Login::userAndPassword;
        fake.knobs.promptAgain = false;
        const std::string host = fake.host().toStdString();
        keychain->insert({DeviceSecret::matrix, host, DeviceSecret::label(host), "earlier"});
        keychain->setUnreachable(c.unreachable);
        keychain->setStoresFail(!c.unreachable);
        auto mx = client();
        mx->connectTo(config(fake.host(), Brand::avpro));
        ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin; }));
        EXPECT_EQ(fake.logins(), QStringList{c.firstTry});

        mx->setLogin("admin", "secret");
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 2; }));
        EXPECT_EQ(fake.logins().last(), "admin/secret");
        timers->advance(Ms(1000));
        EXPECT_EQ(mx->status().kind, Kind::connected);
        ASSERT_TRUE(soon([&] { return mx->passwordNotKept() && fake.commands() == QList<QByteArray>{"GET STA"}; }));
        EXPECT_EQ(keychain->stored(DeviceSecret::matrix, host), "earlier");

        // Connecting again and polling use the password the client has.
        const int reads = keychain->secretReads();
        mx->connectTo(config(fake.host(), Brand::avpro));
        ASSERT_TRUE(soon([&] { return fake.logins().size() == 3; }));
        EXPECT_EQ(fake.logins().last(), "admin/secret");
        timers->advance(Ms(1000));
        EXPECT_EQ(mx->status().kind, Kind::connected);
        timers->advance(Ms(3000));
        ASSERT_TRUE(soon([&] { return fake.commands().count("GET STA") == 3; }));
        EXPECT_EQ(keychain->secretReads(), reads);
        EXPECT_TRUE(mx->passwordNotKept());
        keychain->setUnreachable(false);
        keychain->setStoresFail(false);
    }
}

TEST_F(MatrixClientTest, AFailedReadIsAskedAgainAtTheNextConnectAndThenNotAgain) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    fake.knobs.promptAgain = false;
    storePassword(fake.host(), "secret");
    keychain->setUnreachable(true);
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin; }));
    EXPECT_EQ(fake.logins(), QStringList{"/"});

    keychain->setUnreachable(false);
    for (const int connection : {2, 3}) {
        SCOPED_TRACE(connection);
        mx->connectTo(config(fake.host(), Brand::avpro));
        ASSERT_TRUE(soon([&] { return fake.logins().size() == connection; }));
        EXPECT_EQ(fake.logins().last(), "/secret");
        timers->advance(Ms(1000));
        EXPECT_EQ(mx->status().kind, Kind::connected);
        EXPECT_EQ(keychain->secretReads(), 2);
    }

    // A refusal forgets it: the next connect reads again, and finds the one stored meanwhile.
    fake.knobs.password = QStringLiteral("changed");
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::needsLogin; }));
    storePassword(fake.host(), "changed");
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 5; }));
    EXPECT_EQ(fake.logins().last(), "/changed");
    EXPECT_EQ(keychain->secretReads(), 3);
}

TEST_F(MatrixClientTest, RefusalWordsCountOnlyAfterAnAnsweredPromptAndBeforeTheLogin) {
    FakeMatrix fake(Maker::atlona, QStringLiteral("127.0.0.2"));
    fake.knobs.banner = "\r\nInvalid sessions are logged\r\n";
    auto mx = client();
    // Before any prompt: a banner line.
    mx->connectTo(config(fake.host(), Brand::atlona));
    ASSERT_TRUE(soon([&] { return mx->linkReady() && fake.openConnections() == 1; }));
    timers->advance(Ms(1200));
    ASSERT_EQ(mx->status().kind, Kind::connected);
    // After the login: an error line like any other.
    fake.push("Command FAILED: invalid input\r\n");
    ASSERT_TRUE(soon([&] { return mx->state().lastError.has_value(); }));
    EXPECT_EQ(mx->status().kind, Kind::connected);
    EXPECT_EQ(mx->state().lastError, "The matrix refused the command.");
}

TEST_F(MatrixClientTest, ASecondPasswordPromptIsAnsweredAgainAndARefusalBesideItIsNotRead) {
    FakeMatrix fake(Maker::avpro, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    storePassword(fake.host(), "secret");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    timers->advance(Ms(600));
    // A refusal and a new prompt in one chunk count as the prompt, once nothing more has followed it.
    fake.push("\r\nLogin incorrect\r\nPassword: ");
    ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
    // The first password's second runs out meanwhile: the prompt being judged holds the login back.
    timers->advance(Ms(400));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    timers->advance(Ms(100));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
    EXPECT_EQ(fake.commands(), QList<QByteArray>{"secret"});  // the fake took the first answer
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    // The second password has its own second.
    timers->advance(Ms(999));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    timers->advance(Ms(1));
    EXPECT_EQ(mx->status().kind, Kind::connected);
}

TEST_F(MatrixClientTest, LinesAreCutAtCROrLFAndAnUnfinishedOneWaits) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::kramer);
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));  // the poll's answer is in
    fake.push("~01@VID 3>2 OK\r\n~01@VID 4");
    ASSERT_TRUE(soon([&] { return mx->buffered() == 9; }));
    EXPECT_EQ(mx->state().routes, (std::map<std::int64_t, std::int64_t>{{2, 3}}));
    fake.push(">1 OK\r");
    ASSERT_TRUE(soon([&] { return mx->state().routes.count(1) == 1; }));
    EXPECT_EQ(mx->state().routes.at(1), 4);
    EXPECT_EQ(mx->buffered(), 0u);
}

TEST_F(MatrixClientTest, TelnetNegotiationIsFilteredOnlyForTheTelnetBrands) {
    for (const auto& [maker, brand] : {std::pair{Maker::avpro, Brand::avpro}, std::pair{Maker::kramer, Brand::kramer}}) {
        SCOPED_TRACE(std::string(toRaw(brand)));
        FakeMatrix fake(maker, QStringLiteral("127.0.0.2"));
        fake.knobs.negotiate = false;
        auto mx = client();
        connectPlain(*mx, fake, brand);
        ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
        fake.clearRecords();
        fake.push(QByteArray("\xFF\xFB\x05", 3) + (brand == Brand::avpro ? "OUT2 VS IN3\r\n" : "~01@VID 3>2 OK\r\n"));
        if (brand == Brand::avpro) {
            ASSERT_TRUE(soon([&] { return fake.bytes() == QByteArray("\xFF\xFE\x05", 3); }));
            ASSERT_TRUE(soon([&] { return mx->state().routes.count(2) && mx->state().routes.at(2) == 3; }));
        } else {
            // The bytes reach the line as they are: the line no longer starts with its text but still holds it.
            ASSERT_TRUE(soon([&] { return mx->state().routes.count(2) == 1; }));
            EXPECT_TRUE(fake.bytes().isEmpty());
        }
    }
}

TEST_F(MatrixClientTest, AnExtronIsAskedForItsNamesOnceWithAGapBetweenQueries) {
    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
    fake.inputs = 2;
    fake.outputs = 2;
    fake.routes = {{1, 1}, {2, 2}};
    fake.inputNames = {{1, QStringLiteral("Camera 1")}, {2, QStringLiteral("Café")}};
    fake.outputNames = {{1, QStringLiteral("Program")}, {2, QStringLiteral("E1")}};
    auto mx = client();
    connectPlain(*mx, fake, Brand::extron);
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 2 && mx->state().inputs == 2; }));
    EXPECT_FALSE(mx->namesFetched());
    timers->advance(Ms(3000));
    EXPECT_TRUE(mx->namesFetched());
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 5; }));
    EXPECT_EQ(fake.commands().last(), esc + "1NI");
    for (const QByteArray& next : {esc + "2NI", esc + "1NO", esc + "2NO"}) {
        const auto before = fake.commands().size();
        timers->advance(Ms(119));
        QCoreApplication::processEvents();
        EXPECT_EQ(fake.commands().size(), before);
        timers->advance(Ms(1));
        ASSERT_TRUE(soon([&] { return fake.commands().size() == before + 1; }));
        EXPECT_EQ(fake.commands().last(), next);
    }
    // Each non-blank line took the oldest pending name; the blank halves of the CR LF pairs took none,
    // and "E1" became a name, not an error.
    ASSERT_TRUE(soon([&] { return mx->pendingNames().empty() && mx->state().outputNames.size() == 2; }));
    EXPECT_EQ(mx->state().inputNames, (std::map<std::int64_t, std::string>{{1, "Camera 1"}, {2, "Café"}}));
    EXPECT_EQ(mx->state().outputNames, (std::map<std::int64_t, std::string>{{1, "Program"}, {2, "E1"}}));
    EXPECT_EQ(mx->state().lastError, std::nullopt);
    EXPECT_EQ(mx->inputName(2), "Café");
    // No further name queries on this connection.
    fake.clearRecords();
    timers->advance(Ms(6000));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 4; }));
    EXPECT_FALSE(fake.commands().contains(esc + "1NI"));
}

// An Extron that logs the session out while its names are being asked for: the answers still to come will not
// come on that connection, so the next connection asks for every name again and reads them all, and no line of
// it is taken for the answer to a query of the last.
TEST_F(MatrixClientTest, NamesStillAskedForWhenTheSessionIsLoggedOutAreAskedForAgain) {
    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
    fake.knobs.login = FakeMatrix::Login::passwordOnly;
    // No banner after the password: none waits unread while the test moves the clock past the quiet second.
    fake.knobs.welcome = "\r\n";
    fake.inputs = 2;
    fake.outputs = 2;
    fake.routes = {{1, 1}, {2, 2}};
    fake.inputNames = {{1, QStringLiteral("Camera 1")}, {2, QStringLiteral("Café")}};
    fake.outputNames = {{1, QStringLiteral("Program")}, {2, QStringLiteral("E1")}};
    storePassword(fake.host(), "secret");
    auto mx = client();
    mx->connectTo(config(fake.host(), Brand::extron));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 1; }));
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return mx->login().proven() && mx->state().inputs == 2 && mx->state().outputs == 2; }));
    // The next poll asks for the first name; the others wait for their gaps.
    timers->advance(Ms(3000));
    ASSERT_TRUE(soon([&] { return mx->state().inputNames.size() == 1; }));
    ASSERT_EQ(mx->pendingNames().size(), 3u);

    fake.logOut();
    ASSERT_TRUE(soon([&] { return mx->judgingPrompt(); }));
    // Judged a log-out; more than a reconnect delay since the last connection was asked for, so at once.
    timers->advance(Ms(500));
    ASSERT_TRUE(soon([&] { return fake.logins().size() == 2; }));
    fake.clearRecords();
    timers->advance(Ms(1000));
    ASSERT_TRUE(soon([&] { return fake.commands().contains(esc + "1NI"); }));
    for (int gap = 0; gap < 3; ++gap) timers->advance(Ms(120));
    ASSERT_TRUE(soon([&] { return mx->pendingNames().empty() && mx->state().outputNames.size() == 2; }));
    EXPECT_EQ(mx->state().inputNames, (std::map<std::int64_t, std::string>{{1, "Camera 1"}, {2, "Café"}}));
    EXPECT_EQ(mx->state().outputNames, (std::map<std::int64_t, std::string>{{1, "Program"}, {2, "E1"}}));
    EXPECT_EQ(mx->state().lastError, std::nullopt);
    EXPECT_EQ(fake.commands().count(esc + "1NI"), 1);
}

TEST_F(MatrixClientTest, ALightwareThatDoesNotAnswerTheCurrentTreeIsAskedInTheV1Tree) {
    FakeMatrix fake(Maker::lightware, QStringLiteral("127.0.0.2"));
    fake.knobs.lightwareV1 = true;
    fake.routes = {{1, 3}, {2, 0}, {3, 1}, {4, 2}};
    auto mx = client();
    connectPlain(*mx, fake, Brand::lightware);
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
    timers->advance(Ms(1499));
    EXPECT_EQ(mx->state().lightwareV1, std::nullopt);
    timers->advance(Ms(1));
    EXPECT_EQ(mx->state().lightwareV1, true);
    timers->advance(Ms(1500));  // the next poll: the V1 tree's listing
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));
    EXPECT_EQ(fake.commands().last(), "GET /V1/MEDIA/VIDEO/XP");
    timers->advance(Ms(3000));  // and from then on one query per output
    ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
    EXPECT_EQ(tail(fake, 2), (QList<QByteArray>{"GET /V1/MEDIA/VIDEO/XP", "GET /V1/MEDIA/VIDEO/XP/O1.ConnectedSource",
                                                 "GET /V1/MEDIA/VIDEO/XP/O2.ConnectedSource",
                                                 "GET /V1/MEDIA/VIDEO/XP/O3.ConnectedSource",
                                                 "GET /V1/MEDIA/VIDEO/XP/O4.ConnectedSource"}));
    EXPECT_EQ(mx->state().routes.at(2), 0);
    // Routes go out in the V1 tree.
    mx->route(4, 2);
    ASSERT_TRUE(soon([&] { return fake.commands().last() == "CALL /V1/MEDIA/VIDEO/XP:switch(I4:O2)"; }));
}

TEST_F(MatrixClientTest, ARouteShowsAtOnceAndIsReadBackShortlyAfter) {
    FakeMatrix fake(Maker::atlona, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::atlona);
    ASSERT_TRUE(soon([&] { return mx->state().routes.size() == 4; }));
    fake.clearRecords();
    mx->route(3, 2);
    EXPECT_EQ(mx->state().routes.at(2), 3);
    ASSERT_TRUE(soon([&] { return fake.commands() == QList<QByteArray>{"x3AVx2"}; }));
    timers->advance(Ms(399));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.commands().size(), 1);
    timers->advance(Ms(1));
    ASSERT_TRUE(soon([&] { return fake.commands() == (QList<QByteArray>{"x3AVx2", "Status"}); }));
    ASSERT_TRUE(soon([&] { return fake.routes.at(2) == 3; }));

    // A refused route: the switcher's error shows, and the read-back puts the old route back.
    fake.knobs.refuse = true;
    mx->route(1, 4);
    EXPECT_EQ(mx->state().routes.at(4), 1);
    ASSERT_TRUE(soon([&] { return mx->state().lastError == "The matrix refused the command."; }));
    timers->advance(Ms(400));
    ASSERT_TRUE(soon([&] { return mx->state().routes.at(4) == 4; }));
}

TEST_F(MatrixClientTest, PresetsAreRecalledAndStoredForTheBrandsThatHaveThem) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::kramer);
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
    fake.clearRecords();
    mx->save(5);
    mx->recall(5);
    ASSERT_TRUE(soon([&] { return fake.commands() == (QList<QByteArray>{"#PRST-STO 5", "#PRST-RCL 5"}); }));
    timers->advance(Ms(500));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 7; }));  // INFO-IO and four outputs
    EXPECT_EQ(fake.commands()[2], "#INFO-IO?");

    fake.knobs.refuse = true;
    mx->recall(6);
    ASSERT_TRUE(soon([&] { return mx->state().lastError == "Kramer: PRST-RCL ERR 004"; }));

    // A brand without presets sends nothing and schedules nothing.
    FakeMatrix avpro(Maker::avpro, QStringLiteral("127.0.0.2"));
    auto other = client();
    connectPlain(*other, avpro, Brand::avpro);
    ASSERT_TRUE(soon([&] { return avpro.commands().size() == 1; }));
    const auto pending = timers->pending();
    other->recall(1);
    other->save(1);
    EXPECT_EQ(timers->pending(), pending);
    timers->advance(Ms(600));
    QCoreApplication::processEvents();
    EXPECT_EQ(avpro.commands(), QList<QByteArray>{"GET STA"});
}

TEST_F(MatrixClientTest, WithoutAConnectionCommandsAreDroppedButTheRouteStillShows) {
    auto mx = client();
    mx->route(3, 2);
    EXPECT_TRUE(mx->state().routes.empty());  // no set-up: nothing at all
    mx->setConfig(config(QStringLiteral("127.0.0.2:1"), Brand::kramer));
    mx->route(3, 2);
    EXPECT_EQ(mx->state().routes, (std::map<std::int64_t, std::int64_t>{{2, 3}}));
    EXPECT_EQ(timers->pending(), 1u);
    timers->advance(Ms(400));
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(MatrixClientTest, AConnectionThatCannotBeMadeFailsWithTheHostAndTheReason) {
    auto mx = client();
    mx->connectTo(config(QStringLiteral("127.0.0.2:1"), Brand::kramer));
    ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::failed; }));
    EXPECT_TRUE(mx->status().message.startsWith(QStringLiteral("127.0.0.2:1: "))) << mx->status().message.toStdString();
    EXPECT_GT(mx->status().message.size(), 13);
    EXPECT_FALSE(mx->hasConnection());
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(MatrixClientTest, APeerThatClosesAfterTheLoginEndsTheConnectionButNotThePolling) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::kramer);
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 1; }));
    // The last data arrives with the close and is still read.
    fake.push("~01@VID 2>3 OK\r\n");
    fake.closeConnections();
    ASSERT_TRUE(soon([&] { return mx->status().kind == Kind::failed; }));
    EXPECT_EQ(mx->status().message, MatrixClient::closedText);
    EXPECT_EQ(mx->state().routes.at(3), 2);
    EXPECT_FALSE(mx->hasConnection());
    EXPECT_TRUE(mx->polling());
    timers->advance(Ms(9000));
    EXPECT_EQ(fake.connections(), 1);
    EXPECT_EQ(mx->status().message, MatrixClient::closedText);

    mx->disconnect();
    EXPECT_EQ(mx->status().kind, Kind::idle);
    EXPECT_FALSE(mx->polling());
    EXPECT_TRUE(mx->config().has_value());
    EXPECT_EQ(mx->state().routes.at(3), 2);
}

TEST_F(MatrixClientTest, TimersOfAnEarlierConnectionNeverActOnTheNextOne) {
    // The password's one-second timer of the first switcher runs out while the second sits at its prompt.
    FakeMatrix first(Maker::avpro, QStringLiteral("127.0.0.2"));
    first.knobs.login = FakeMatrix::Login::passwordOnly;
    storePassword(first.host(), "secret");
    FakeMatrix second(Maker::avpro, QStringLiteral("127.0.0.3"));
    auto mx = client();
    mx->connectTo(config(first.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return first.logins().size() == 1; }));
    // The second switcher asks for a user, and then waits.
    mx->connectTo(config(second.host(), Brand::avpro));
    ASSERT_TRUE(soon([&] { return mx->linkReady() && second.openConnections() == 1; }));
    second.push("Username: ");
    ASSERT_TRUE(soon([&] { return second.commands().size() == 1; }));  // the user name, typed at the prompt
    timers->advance(Ms(1000));
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    EXPECT_FALSE(mx->loggedIn());
    timers->advance(Ms(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(second.commands(), QList<QByteArray>{"admin"});

    // The Extron name sequence ends with its connection too.
    FakeMatrix extron(Maker::extron, QStringLiteral("127.0.0.2"));
    auto names = client();
    connectPlain(*names, extron, Brand::extron);
    ASSERT_TRUE(soon([&] { return names->state().outputs == 4; }));
    timers->advance(Ms(3000));
    ASSERT_TRUE(soon([&] { return extron.commands().contains(esc + "1NI"); }));
    FakeMatrix next(Maker::extron, QStringLiteral("127.0.0.3"));
    names->connectTo(config(next.host(), Brand::extron));
    ASSERT_TRUE(soon([&] { return names->linkReady() && next.openConnections() == 1; }));
    timers->advance(Ms(2000));
    ASSERT_TRUE(soon([&] { return next.commands().size() == 2; }));
    EXPECT_EQ(next.commands(), (QList<QByteArray>{"I", esc + "0*1*1VC"}));
    EXPECT_EQ(extron.commands().count(esc + "2NI"), 0);
}

TEST_F(MatrixClientTest, CountsBeyondAnyRealSwitcherAreIgnored) {
    FakeMatrix kramer(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, kramer, Brand::kramer);
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));
    kramer.push("~01@INFO-IO IN 8,OUT 100000000\r\n~01@VID 2>999999999 OK\r\n");
    kramer.clearRecords();
    kramer.push("~01@VID 2>3 OK\r\n");
    ASSERT_TRUE(soon([&] { return mx->state().routes.count(3) && mx->state().routes.at(3) == 2; }));
    EXPECT_EQ(mx->state().outputs, 4);
    EXPECT_EQ(mx->state().inputs, 4);
    timers->advance(Ms(3000));
    ASSERT_TRUE(soon([&] { return kramer.commands().size() == 5; }));
    timers->advance(Ms(10));
    QCoreApplication::processEvents();
    EXPECT_EQ(kramer.commands().size(), 5);

    FakeMatrix extron(Maker::extron, QStringLiteral("127.0.0.2"));
    extron.inputs = 2000;
    extron.outputs = 2;
    auto names = client();
    connectPlain(*names, extron, Brand::extron);
    ASSERT_TRUE(soon([&] { return names->state().outputs == 2; }));
    EXPECT_EQ(names->state().inputs, 0);
    timers->advance(Ms(3000));
    EXPECT_FALSE(names->namesFetched());
}

TEST_F(MatrixClientTest, AnEndlessLineIsDroppedAndTheNextLineIsRead) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    auto mx = client();
    connectPlain(*mx, fake, Brand::kramer);
    ASSERT_TRUE(soon([&] { return mx->state().outputs == 4; }));  // the poll's answer is in
    fake.push(QByteArray(70000, 'x'));
    fake.push("~01@VID 2>1 OK\r\n");
    fake.push("~01@VID 4>2 OK\r\n");
    ASSERT_TRUE(soon([&] { return mx->state().routes.count(2) == 1; }));
    EXPECT_EQ(mx->state().routes.count(1), 0u);  // it ended the endless line
    EXPECT_EQ(mx->state().routes.at(2), 4);
    EXPECT_EQ(mx->buffered(), 0u);
    fake.push(QByteArray(200000, 'y'));
    fake.push("\r\n~01@VID 1>3 OK\r\n");
    ASSERT_TRUE(soon([&] { return mx->state().routes.count(3) == 1; }));
    EXPECT_EQ(mx->buffered(), 0u);
}

TEST_F(MatrixClientTest, LabelsAndTheInputCountFollowTheirOrderOfPrecedence) {
    auto mx = client();
    EXPECT_EQ(mx->inputs(), 1);
    EXPECT_EQ(mx->inputName(3), "Input 3");
    auto setup = config(QStringLiteral("127.0.0.2:1"), Brand::extron);
    setup.inputLabels = {{1, "Camera A"}, {2, ""}};
    setup.outputLabels = {{1, "Stage"}};
    mx->setConfig(setup);
    mx->handleBytes("V4X8 A4X8\r\n");
    EXPECT_EQ(mx->inputs(), 8);  // no pick: as many inputs as outputs
    setup.inputsOverride = 4;
    mx->setConfig(setup);
    EXPECT_EQ(mx->inputs(), 4);
    setup.inputsOverride = 16;
    mx->setConfig(setup);
    EXPECT_EQ(mx->inputs(), 16);
    mx->handleBytes("V24X8 A24X8\r\n");
    EXPECT_EQ(mx->inputs(), 24);  // a pick never lowers what is reported

    EXPECT_EQ(mx->inputName(1), "Camera A");
    EXPECT_EQ(mx->inputName(2), "");  // an empty label is still the user's
    EXPECT_EQ(mx->inputName(3), "Input 3");
    EXPECT_EQ(mx->outputName(1), "Stage");
    EXPECT_EQ(mx->outputName(2), "Output 2");
}

TEST_F(MatrixClientTest, ThePasswordIsReadForTheSetUpsHostAndLoginDataReconnect) {
    auto mx = client();
    std::optional<std::string> read;
    mx->readPassword([&](std::string password) { read = password; });
    EXPECT_EQ(read, "");
    mx->setLogin("tech", "new");  // no set-up: nothing
    EXPECT_FALSE(mx->config().has_value());

    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    storePassword(fake.host(), "stored");
    mx->setConfig(config(fake.host(), Brand::kramer));
    read.reset();
    mx->readPassword([&](std::string password) { read = password; });
    ASSERT_TRUE(soon([&] { return read.has_value(); }));
    EXPECT_EQ(read, "stored");

    mx->setLogin("tech", "");
    EXPECT_EQ(mx->config()->user, "tech");
    EXPECT_EQ(mx->status().kind, Kind::connecting);
    ASSERT_TRUE(soon([&] { return fake.connections() == 1; }));
    DeviceSecret::waitForPending();
    EXPECT_EQ(onKeychainThread([&] { return DeviceSecret::get(DeviceSecret::matrix, fake.host().toStdString()); }), std::nullopt);
}
