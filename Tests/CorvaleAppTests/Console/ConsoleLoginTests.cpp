// What a session does with received data: Telnet negotiation, automatic replies, the login hint, and the
// logins of Telnet, Sony ADCP, PJLink and OBS WebSocket devices.
#include "Support/ConsoleTestSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "Console/ConsoleAuth.h"
#include "Console/ConsoleManager.h"
#include "Console/ConsoleSecrets.h"
#include "Console/OBSAuth.h"
#include "Foundation/Text.h"
#include "Support/FakeConsoleConnection.h"
#include "Support/KeychainSupport.h"
#include "Support/ManualTimers.h"

namespace {

using Kind = ConsoleSession::State::Kind;
using Transport = ConsoleDevice::Transport;
using Auth = ConsoleDevice::Auth;
using Lines = std::vector<std::string>;

const std::string rejected = "error Login rejected \u2014 check the user and password in the device settings.";

// A Telnet device with a login, as the user "admin".
ConsoleDevice telnetLoginDevice() {
    auto device = consoleDevice(Transport::telnet, "10.0.0.5", 23);
    device.auth = Auth::telnetLogin;
    device.user = "admin";
    return device;
}

// A session connected through a scripted link, with its log emptied.
class ConsoleLoginTest : public ConsoleTest {
protected:
    FakeConsoleConnection& connect(const ConsoleDevice& device) {
        session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
        session.connect(device);
        settleKeychain();  // the saved password, read for the connection
        emit links.back()->ready();
        session.clearLog();
        return *links.back();
    }
    static std::vector<QByteArray> writes(const FakeConsoleConnection& link) {
        std::vector<QByteArray> out;
        for (const auto& w : link.written()) out.push_back(w.bytes);
        return out;
    }

    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
};

TEST_F(ConsoleLoginTest, TelnetNegotiationIsAnsweredQuietlyAndOnlyDataIsLogged) {
    auto& link = connect(consoleDevice(Transport::telnet, "10.0.0.5", 23));
    session.handleBytes({0xFF, 0xFD, 0x18, 0xFF, 0xFB, 0x01});
    EXPECT_TRUE(session.log().empty());
    session.handleBytes({0xFF, 0xFD, 0x1F, 'o', 'k', 0xFF, 0xFF});
    EXPECT_EQ(writes(link), (std::vector<QByteArray>{"\xFF\xFC\x18\xFF\xFE\x01", "\xFF\xFC\x1F"}));
    EXPECT_EQ(logLines(session), Lines{"received ok\\xFF"});

    // Answers that the link refuses are not reported; a refused command is.
    link.failWrites(QStringLiteral("Broken pipe"));
    session.clearLog();
    session.handleBytes({0xFF, 0xFD, 0x18});
    EXPECT_TRUE(session.log().empty());
    session.send(bytesOf("x"), true, false, *session.device());
    EXPECT_EQ(logLines(session), (Lines{"sent x", "error Send failed: Broken pipe"}));

    // On a TCP device the same bytes are data.
    auto& tcp = connect(consoleDevice(Transport::tcp, "10.0.0.5", 23));
    session.handleBytes({0xFF, 0xFD, 0x18});
    EXPECT_TRUE(tcp.written().empty());
    EXPECT_EQ(logLines(session), Lines{"received \\xFF\\xFD\\x18"});
}

TEST_F(ConsoleLoginTest, AutomaticRepliesAreSentQuietlyForEveryMatchingKey) {
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 3000);
    device.autoReplies = std::map<std::string, std::string>{
        {"FF FF", "01 02"}, {"0xAA", "BB"}, {"ZZ", "00"}, {"CC", "odd"}, {"", "EE"}};
    auto& link = connect(device);
    session.handleBytes({0x00, 0xFF, 0xFF, 0xAA, 0xCC});
    // Several matches answer in the order of their keys' texts.
    EXPECT_EQ(writes(link), (std::vector<QByteArray>{QByteArray("\xBB"), QByteArray("\x01\x02")}));
    EXPECT_EQ(logLines(session), Lines{"received \\x00\\xFF\\xFF\\xAA\\xCC"});
    // A key split across two chunks is not found.
    session.handleBytes({0x00, 0xFF});
    session.handleBytes({0xFF, 0x00});
    EXPECT_EQ(link.written().size(), 2u);
}

TEST_F(ConsoleLoginTest, LoginHintOnceForAUserPromptOnly) {
    connect(consoleDevice(Transport::tcp, "10.0.0.5", 23));
    session.handleBytes(bytesOf("Password: "));
    session.handleBytes(bytesOf("log"));
    session.handleBytes(bytesOf("in: "));  // a prompt split across chunks gives no hint
    session.handleBytes(bytesOf("Welcome\r\nlogin: "));
    session.handleBytes(bytesOf("login: "));
    EXPECT_EQ(logLines(session),
              (Lines{"received Password: ", "received log", "received in: ", "received Welcome\\r\\nlogin: ",
                     "error This device is asking for a login. Set Login to \"Telnet login\", enter the user and "
                     "password, then reconnect.",
                     "received login: "}));
    EXPECT_EQ(session.log()[4].note->size(), 108);

    // Not for a device with a login kind, nor over UDP.
    auto device = consoleDevice(Transport::udp, "10.0.0.5", 23);
    connect(device);
    session.handleBytes(bytesOf("login: "));
    device = consoleDevice(Transport::tcp, "10.0.0.5", 23);
    device.auth = Auth::httpBasic;
    connect(device);
    session.handleBytes(bytesOf("login: "));
    EXPECT_EQ(logLines(session), (Lines{"received login: "}));
}

TEST_F(ConsoleLoginTest, SonyADCPChallengeInTwoChunksIsAnsweredOnce) {
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 53595);
    device.auth = Auth::sonyADCP;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("secret pw", device); }));
    auto& link = connect(device);
    session.handleBytes(bytesOf("a1b2"));
    EXPECT_TRUE(link.written().empty());
    EXPECT_EQ(session.authPrefix(), std::nullopt);
    session.handleBytes(bytesOf("c3d4\r\nOK\r\n"));
    const std::string answer = "1c5394e2b885af078fae151b56a97dca108911d3516c00cd808847dfe8b93a05";
    EXPECT_EQ(writes(link), (std::vector<QByteArray>{QByteArray::fromStdString(answer + "\r\n")}));
    EXPECT_EQ(session.authPrefix(), std::string());
    session.handleBytes(bytesOf("x1y2\r\n"));  // the challenge step is over for this connection
    EXPECT_EQ(link.written().size(), 1u);
    EXPECT_EQ(logLines(session), (Lines{"received a1b2", "received c3d4\\r\\nOK\\r\\n",
                                        "sent " + answer + "\\r\\n [login (SHA-256)]", "received x1y2\\r\\n"}));

    // A projector without a password says NOKEY; nothing is sent.
    auto& open = connect(device);
    session.handleBytes(bytesOf("NOKEY\r\n"));
    EXPECT_TRUE(open.written().empty());
    EXPECT_EQ(logLines(session), (Lines{"received NOKEY\\r\\n", "info No login required (NOKEY)."}));
    EXPECT_EQ(session.authPrefix(), std::string());
}

TEST_F(ConsoleLoginTest, PJLinkGreetings) {
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 4352);
    device.auth = Auth::pjlink;

    // A wrong password.
    connect(device);
    session.handleBytes(bytesOf("PJLINK ERRA\r"));
    EXPECT_EQ(logLines(session), (Lines{"received PJLINK ERRA\\r", "error Password rejected (PJLINK ERRA)."}));
    EXPECT_EQ(session.authPrefix(), std::nullopt);

    // A secured projector with no password saved: said so, and the digest of the empty password is used.
    connect(device);
    session.handleBytes(bytesOf("PJLINK 1 498e4a67\r"));
    EXPECT_EQ(logLines(session), (Lines{"received PJLINK 1 498e4a67\\r",
                                        "error Projector requires a password \u2014 set it in the device settings."}));
    EXPECT_EQ(session.authPrefix(), "2bc18ce1cd4c3271b8d064318407990f");

    // A password filed under the MAC address counts.
    device.mac = "AA:BB:CC:DD:EE:FF";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::set("JBMIAProjectorLink", "mac:aa:bb:cc:dd:ee:ff"); }));
    connect(device);
    session.handleBytes(bytesOf("PJLINK 1 498e4a67\r"));
    EXPECT_EQ(logLines(session), Lines{"received PJLINK 1 498e4a67\\r"});
    EXPECT_EQ(session.authPrefix(), "5d8409bc1c3fa39749434aa3a5c38682");

    // A greeting after more than 255 characters of other text is not read.
    connect(device);
    session.handleBytes(bytesOf(std::string(256, 'x')));
    session.handleBytes(bytesOf("PJLINK 0\r"));
    session.handleBytes(bytesOf("\rPJLINK 1 498e4a67\r"));
    EXPECT_EQ(session.authPrefix(), std::nullopt);
}

// The manager's sessions: a read that failed is not taken for "no password", so the next connect asks
// the keychain again; a password read once is not read again at later connects.
TEST_F(ConsoleLoginTest, AFailedReadIsAskedAgainAtTheNextConnectAndAPasswordReadIsKept) {
    ConsoleManager manager;
    manager.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 4352);
    device.auth = Auth::pjlink;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::set("JBMIAProjectorLink", device.id.string()); }));
    ConsoleSession& managed = *manager.session(device.id);
    const auto greeted = [&] {
        managed.connect(device);
        settleKeychain();
        emit links.back()->ready();
        managed.handleBytes(bytesOf("PJLINK 1 498e4a67\r"));
        return managed.authPrefix();
    };

    keychain->setUnreachable(true);
    EXPECT_EQ(greeted(), "2bc18ce1cd4c3271b8d064318407990f");  // the digest of no password
    keychain->setUnreachable(false);
    const int reads = keychain->secretReads();
    EXPECT_EQ(greeted(), "5d8409bc1c3fa39749434aa3a5c38682");
    EXPECT_EQ(greeted(), "5d8409bc1c3fa39749434aa3a5c38682");
    EXPECT_EQ(keychain->secretReads(), reads + 1);
}

TEST_F(ConsoleLoginTest, OBSHelloOverAWebSocketIsAnsweredWithIdentify) {
    QWebSocketServer server(QStringLiteral("obs"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QStringList received;
    QPointer<QWebSocket> client;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        client = server.nextPendingConnection();
        client->setParent(&server);  // the server does not own what it hands over
        QObject::connect(client, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
    });
    auto device = consoleDevice(Transport::websocket, "127.0.0.1", server.serverPort());
    device.auth = Auth::obs;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("supersecretpassword", device); }));

    session.send(bytesOf(R"({"op":6,"d":{"requestType":"GetVersion","requestId":"1"}})"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return client && session.state().kind == Kind::connected; }));
    EXPECT_TRUE(received.isEmpty());  // the command waits for the login
    client->sendTextMessage(QStringLiteral(
        R"({"op":0,"d":{"obsWebSocketVersion":"5.1.0","rpcVersion":1,"authentication":{)"
        R"("challenge":"+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=","salt":"lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI="}}})"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    const auto identify = nlohmann::json::parse(received[0].toStdString());
    EXPECT_EQ(identify, nlohmann::json::parse(
                            R"({"op":1,"d":{"rpcVersion":1,"authentication":"1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="}})"));
    EXPECT_EQ(received[0].toStdString(), identify.dump());  // compact
    EXPECT_EQ(received[1], QStringLiteral(R"({"op":6,"d":{"requestType":"GetVersion","requestId":"1"}})"));
    EXPECT_EQ(logLines(session)[3], "sent " + identify.dump() + " [identify]");

    // Another Hello on the same connection is not answered: the server did not take the identification.
    // Other text is plain data.
    session.clearLog();
    session.handleBytes(bytesOf(R"({"op":0,"d":{"rpcVersion":1}})"));
    session.handleBytes(bytesOf(R"({"op":2})"));
    session.handleBytes(bytesOf("not json"));
    EXPECT_EQ(logLines(session), (Lines{R"(received {"op":0,"d":{"rpcVersion":1}})", rejected, R"(received {"op":2})",
                                        "received not json"}));

    // On a new connection, a Hello without authentication gets an Identify with the version only.
    const QPointer<QWebSocket> first = client;
    session.connect(device);
    ASSERT_TRUE(waitFor([&] { return client != first && session.state().kind == Kind::connected; }));
    session.handleBytes(bytesOf(R"({"op":0,"d":{"rpcVersion":1}})"));
    ASSERT_TRUE(waitFor([&] { return received.size() == 3; }));
    EXPECT_EQ(received[2], QStringLiteral(R"({"d":{"rpcVersion":1},"op":1})"));
}

// A server that greets again after every message has not taken the identification: it gets one Identify
// per connection, and the session says the login failed.
TEST_F(ConsoleLoginTest, AnOBSServerThatGreetsAgainGetsOneIdentify) {
    QWebSocketServer server(QStringLiteral("obs"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString hello = QStringLiteral(
        R"({"op":0,"d":{"obsWebSocketVersion":"5.1.0","rpcVersion":1,"authentication":{)"
        R"("challenge":"+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=","salt":"lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI="}}})");
    QStringList received;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        QWebSocket* client = server.nextPendingConnection();
        client->setParent(&server);  // the server does not own what it hands over
        QObject::connect(client, &QWebSocket::textMessageReceived, [&, client](const QString& text) {
            received << text;
            client->sendTextMessage(hello);
        });
        client->sendTextMessage(hello);
    });
    auto device = consoleDevice(Transport::websocket, "127.0.0.1", server.serverPort());
    device.auth = Auth::obs;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("supersecretpassword", device); }));

    const QString command = QStringLiteral(R"({"op":6,"d":{"requestType":"GetVersion","requestId":"1"}})");
    session.send(bytesOf(command.toStdString()), true, false, device);
    // Three Hellos have come: the first, the one after the Identify, the one after the command.
    const auto hellos = [&] {
        return std::count_if(session.log().begin(), session.log().end(), [](const auto& entry) {
            return entry.kind == ConsoleSession::LogEntry::Kind::received;
        });
    };
    ASSERT_TRUE(waitFor([&] { return received.size() >= 2 && hellos() >= 3; }));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(nlohmann::json::parse(received[0].toStdString())["op"], 1);
    EXPECT_EQ(received[1], command);
    const Lines lines = logLines(session);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), rejected), 1);
}

// Telnet logins as devices really answer them, one row per kind of answer the login judge gives (its own
// table holds the transcripts): a prompt read through its colours and NUL padding is answered; a refusal
// after the password ends the login, also with a hang-up; a banner that arrives in pieces after a good login
// is no prompt; a device that asks for the password again gets it again, a few times, and then no more.
// The judge's waits run on timers the test moves.
TEST_F(ConsoleLoginTest, TelnetLoginsAsDevicesAnswerThem) {
    enum class Then { next, settle, hangUp };
    struct Step {
        QByteArray bytes;
        Then then = Then::next;
    };
    const QByteArray user = "admin\r\n", password = "sw0rd!\r\n";
    const std::string sent = "info Sent password (hidden).", loggedIn = "info Logged in.";
    // The first prompt, then one after every answer, each judged once nothing more follows it: the fifth
    // prompt gets no answer, nor any after it.
    const std::vector<Step> keepsAsking{{"Password: "},           {"\r\nPassword: ", Then::settle},
                                        {"\r\nPassword: ", Then::settle}, {"\r\nPassword: ", Then::settle},
                                        {"\r\nPassword: ", Then::settle}, {"\r\nPassword: "}};
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<QByteArray> received;  // what the device got
        Lines said;                        // the session's info and error lines
    } cases[] = {
        {"prompts in colour and padded with NULs",
         {{"login: \x1b[0m"}, {QByteArray("Password: \0\0", 12)}, {"\r\nWelcome\r\n$ "}},
         {user, password},
         {sent, loggedIn}},
        {"refusal within the second", {{"login: "}, {"Password: "}, {"\r\nLogin incorrect\r\n"}}, {user, password}, {sent, rejected}},
        {"refusal and hang-up",
         {{"Password: "}, {"\r\nAccess denied", Then::hangUp}},
         {password},
         {sent, rejected, "info The device closed the connection."}},
        {"banner in pieces",
         {{"login: "}, {"Password: "}, {"\r\nLast login:"}, {" Tue Mar  3 10:00:00 2026 from 10.0.0.9\r\n$ "}},
         {user, password},
         {sent, loggedIn}},
        {"asks again once", {{"Password: "}, {"\r\nPassword: ", Then::settle}, {"\r\nWelcome\r\n"}}, {password, password},
         {sent, sent, loggedIn}},
        {"keeps asking", keepsAsking, {password, password, password, password}, {sent, sent, sent, sent, rejected}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = consoleDevice(Transport::telnet, "10.0.0.5", 23);
        device.auth = Auth::telnetLogin;
        device.user = "admin";
        ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("sw0rd!", device); }));
        const auto timers = std::make_shared<ManualTimers>();
        session.setTimers(timers);
        auto& link = connect(device);
        std::vector<QByteArray> received;
        for (const Step& step : c.steps) {
            session.handleBytes(bytesOf(step.bytes.toStdString()));
            if (step.then == Then::settle) {
                // Nothing more follows the prompt: it counts once it has settled.
                ASSERT_TRUE(session.judgingPrompt());
                timers->advance(ConsoleSession::Timing{}.promptSettle);
                EXPECT_FALSE(session.judgingPrompt());
            }
            received = writes(link);
            if (step.then == Then::hangUp) emit link.closedByPeer();
        }
        EXPECT_FALSE(session.judgingPrompt());
        EXPECT_EQ(received, c.received);
        Lines said;
        for (const auto& line : logLines(session))
            if (line.starts_with("info ") || line.starts_with("error ")) said.push_back(line);
        EXPECT_EQ(said, c.said);
        if (session.hasConnection()) {
            EXPECT_EQ(session.authPrefix(), std::string());
        }
    }
}

// A device that asks for the password again and then sends a keep-alive every 200 ms (a NUL, or a Telnet
// NOP that leaves nothing once the negotiation is taken out): what shows nothing does not hold the judgement
// of the prompt back, so the password goes again and the login goes on.
TEST_F(ConsoleLoginTest, KeepAliveBytesDoNotHoldAPromptBack) {
    auto device = consoleDevice(Transport::telnet, "10.0.0.5", 23);
    device.auth = Auth::telnetLogin;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("sw0rd!", device); }));
    const auto timers = std::make_shared<ManualTimers>();
    session.setTimers(timers);
    auto& link = connect(device);
    session.handleBytes(bytesOf("Password: "));
    session.handleBytes(bytesOf("\r\nPassword: "));
    ASSERT_TRUE(session.judgingPrompt());
    for (int i = 0; i < 5; ++i) {
        timers->advance(std::chrono::milliseconds(100));
        session.handleBytes(i % 2 ? std::vector<std::uint8_t>{0x00} : std::vector<std::uint8_t>{0xFF, 0xF1});
        timers->advance(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(writes(link), (std::vector<QByteArray>{"sw0rd!\r\n", "sw0rd!\r\n"}));
    EXPECT_FALSE(session.judgingPrompt());
}

// The login's waits start once the password is in hand: a prompt that came while the keyring was still
// being read is answered then, not taken for a device without a login however long the read took.
TEST_F(ConsoleLoginTest, APromptThatCameWhileThePasswordWasReadIsAnswered) {
    const auto timers = std::make_shared<ManualTimers>();
    session.setTimers(timers);
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    session.connect(telnetLoginDevice());
    emit links.back()->ready();
    // No event is handled meanwhile, so the read's answer waits.
    session.handleBytes(bytesOf("login: "));
    timers->advance(std::chrono::seconds(10));
    EXPECT_EQ(session.authPrefix(), std::nullopt);
    EXPECT_TRUE(links.back()->written().empty());
    settleKeychain();
    EXPECT_EQ(writes(*links.back()), std::vector<QByteArray>{"admin\r\n"});
}

// A device that takes the user name and then says nothing more has left the login: the session says so
// once the answer limit has passed, and the login is over (the commands that waited go).
TEST_F(ConsoleLoginTest, ALoginTheDeviceLeavesIsSaidAndEnds) {
    const auto timers = std::make_shared<ManualTimers>();
    session.setTimers(timers);
    auto& link = connect(telnetLoginDevice());
    session.handleBytes(bytesOf("login: "));
    timers->advance(std::chrono::milliseconds(4999));
    EXPECT_EQ(session.authPrefix(), std::nullopt);
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(session.authPrefix(), std::string());
    EXPECT_EQ(writes(link), std::vector<QByteArray>{"admin\r\n"});
    EXPECT_EQ(logLines(session).back(),
              "error The device stopped answering after the user name \u2014 check the user in the device settings.");
}

// A Telnet device on loopback: it negotiates, asks for the login name and the password, then answers
// the password with `afterPassword`.
class TelnetDevice {
public:
    explicit TelnetDevice(std::vector<QByteArray> afterPassword)
        : m_afterPassword(std::move(afterPassword)),
          m_peer(QByteArray("\xFF\xFD\x18\xFF\xFB\x01") + "Debian GNU/Linux 12\r\nlogin: ",
                 [this](TcpPeer& peer, const QByteArray&) { answer(peer); }) {}

    quint16 port() const { return m_peer.port(); }
    const QByteArray& received() const { return m_peer.received(); }

private:
    void answer(TcpPeer& peer) {
        const auto lines = peer.received().split('\n');
        for (qsizetype i = m_answered; i + 1 < lines.size(); ++i, ++m_answered) {
            if (lines[i].endsWith("admin\r"))
                peer.write("Password: ");
            else if (m_next < m_afterPassword.size())
                peer.write(m_afterPassword[m_next++]);
        }
    }

    std::vector<QByteArray> m_afterPassword;
    std::size_t m_next = 0;
    qsizetype m_answered = 0;
    TcpPeer m_peer;
};

// A device that floods while the keyring still reads the password (it may sit at its unlock window): what
// waits is bounded in bytes and in chunks, the newest kept, so a prompt at its end is still answered; the
// log says how much went. Tiny chunks, each a record of its own, are bounded as big ones are.
TEST_F(ConsoleLoginTest, WhatArrivesWhileThePasswordIsReadIsBounded) {
    const struct {
        std::size_t pieceSize;
        std::size_t pieces;
    } cases[] = {{64 * 1024, 3 * ConsoleSession::unreadByteLimit / (64 * 1024)},
                 {1, 4 * ConsoleSession::unreadChunkLimit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieceSize);
        auto device = consoleDevice(Transport::telnet, "10.0.0.5", 23);
        device.auth = Auth::telnetLogin;
        device.user = "admin";
        session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
        session.connect(device);
        emit links.back()->ready();
        session.clearLog();

        // No event is handled meanwhile, so the read's answer waits.
        const std::vector<std::uint8_t> piece(c.pieceSize, 'x');
        for (std::size_t i = 0; i < c.pieces; ++i) session.handleBytes(piece);
        session.handleBytes(bytesOf("\r\nlogin: "));
        settleKeychain();

        std::size_t received = 0, chunks = 0;
        for (const auto& entry : session.log()) {
            if (entry.kind != ConsoleSession::LogEntry::Kind::received) continue;
            received += entry.bytes.size() + entry.omitted;
            ++chunks;
        }
        EXPECT_LE(received, ConsoleSession::unreadByteLimit);
        EXPECT_LE(chunks, ConsoleSession::unreadChunkLimit);
        const std::size_t leftOut = c.pieces * c.pieceSize + 9 - received;
        const Lines lines = logLines(session);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "info " + Text::formatGrouped(leftOut) +
                                     " bytes received while the password was being read were left out.");
        EXPECT_EQ(lines.back(), "sent admin\\r\\n [login: user]");
    }
}

TEST_F(ConsoleLoginTest, TelnetLoginOnALoopbackDevice) {
    const struct {
        const char* name;
        std::vector<QByteArray> afterPassword;
        Lines tail;                 // the log after the user was sent and the first password prompt came
        QByteArray deviceReceived;  // what the device got after the negotiation answers
    } cases[] = {
        {"welcome", {"Welcome to the switch\r\n# "},
         {"info Sent password (hidden).", "received Welcome to the switch\\r\\n# ", "info Logged in.",
          "sent show version\\r\\n"},
         "admin\r\nsw0rd!\r\nshow version\r\n"},
        {"login incorrect", {"\r\nLogin incorrect\r\n"},
         {"info Sent password (hidden).", "received \\r\\nLogin incorrect\\r\\n", rejected, "sent show version\\r\\n"},
         "admin\r\nsw0rd!\r\nshow version\r\n"},
        {"asks for the user again", {"\r\nlogin: "},
         {"info Sent password (hidden).", "received \\r\\nlogin: ", rejected, "sent show version\\r\\n"},
         "admin\r\nsw0rd!\r\nshow version\r\n"},
        {"asks for the password again", {"\r\nPassword: ", "\r\nWelcome\r\n"},
         {"info Sent password (hidden).", "received \\r\\nPassword: ", "info Sent password (hidden).",
          "received \\r\\nWelcome\\r\\n", "info Logged in.", "sent show version\\r\\n"},
         "admin\r\nsw0rd!\r\nsw0rd!\r\nshow version\r\n"},
    };
    for (const auto& c : cases) {
        TelnetDevice telnet(c.afterPassword);
        ConsoleSession session;
        auto device = consoleDevice(Transport::telnet, "127.0.0.1", telnet.port());
        device.auth = Auth::telnetLogin;
        device.user = "admin";
        ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("sw0rd!", device); }));
        session.send(bytesOf("show version\r\n"), true, false, device);
        ASSERT_TRUE(waitFor([&] { return telnet.received().endsWith("show version\r\n"); })) << c.name;

        EXPECT_EQ(telnet.received(), QByteArray("\xFF\xFC\x18\xFF\xFE\x01") + c.deviceReceived) << c.name;
        Lines expected{"info Connecting to 127.0.0.1:" + std::to_string(telnet.port()) + " (Telnet)\u2026",
                       "info Connected.", "received Debian GNU/Linux 12\\r\\nlogin: ", "sent admin\\r\\n [login: user]",
                       "received Password: "};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        const Lines lines = logLines(session);
        EXPECT_EQ(lines, expected) << c.name;
        for (const auto& line : lines) EXPECT_EQ(line.find("sw0rd"), std::string::npos) << c.name;
    }
}

}  // namespace
