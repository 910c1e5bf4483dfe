// Sending commands: connecting first, joining a connection under way, the order of commands, the VISCA
// sequence, the login prefix and the waits for a login.
#include "Support/ConsoleTestSupport.h"

#include <QNetworkDatagram>

#include "Console/ConsoleSecrets.h"
#include "Console/ViscaIP.h"
#include "Support/FakeConsoleConnection.h"
#include "Support/KeychainSupport.h"
#include "Support/ManualTimers.h"

namespace {

using Kind = ConsoleSession::State::Kind;
using Transport = ConsoleDevice::Transport;
using Lines = std::vector<std::string>;

class ConsoleSendTest : public ConsoleTest {};

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST_F(ConsoleSendTest, FirstSendConnectsThenSends) {
    TcpPeer peer;
    ConsoleSession session;
    const auto device = consoleDevice(Transport::telnet, "127.0.0.1", peer.port());
    session.send(bytesOf("ver\r"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return peer.received() == "ver\r"; }));
    EXPECT_EQ(logLines(session), (Lines{"info Connecting to 127.0.0.1:" + std::to_string(peer.port()) + " (Telnet)\u2026",
                                        "info Connected.", "sent ver\\r"}));
}

TEST_F(ConsoleSendTest, QuickSendsJoinTheConnectionUnderWayAndArriveInOrder) {
    TcpPeer peer;
    ConsoleSession session;
    const auto device = consoleDevice(Transport::tcp, "127.0.0.1", peer.port());
    session.send(bytesOf("one\r"), true, false, device);
    session.send(bytesOf("two\r"), true, false, device);
    EXPECT_EQ(session.state().kind, Kind::connecting);
    session.send(bytesOf("three\r"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return peer.received() == "one\rtwo\rthree\r"; }));
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_EQ(logLines(session), (Lines{"info Connecting to 127.0.0.1:" + std::to_string(peer.port()) + " (TCP)\u2026",
                                        "info Connected.", "sent one\\r", "sent two\\r", "sent three\\r"}));
}

TEST_F(ConsoleSendTest, ALaterCommandWaitsForAnEarlierOneStillWaitingForItsLogin) {
    // The first command waits for a PJLink greeting that never comes; the second, sent once the link is
    // up, needs no wait of its own but still goes second.
    ConsoleSession session;
    session.setTiming(quick());
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 4352);
    device.auth = ConsoleDevice::Auth::pjlink;
    session.send(bytesOf("first"), true, false, device);
    emit links.back()->ready();
    session.send(bytesOf("second"), true, false, device);
    EXPECT_TRUE(links.back()->written().empty());
    ASSERT_TRUE(waitFor([&] { return links.back()->written().size() == 2; }));
    EXPECT_EQ(links.back()->written()[0].bytes, "first");
    EXPECT_EQ(links.back()->written()[1].bytes, "second");
}

TEST_F(ConsoleSendTest, ASendNeverWaitsForAConnectionThatCannotBeMade) {
    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));

    // A blank host: no link is made and the command is dropped now, not kept for a later connection.
    auto device = consoleDevice(Transport::tcp, "  ", 23);
    session.send(bytesOf("lost"), true, false, device);
    EXPECT_EQ(session.state(), (ConsoleSession::State{Kind::failed, QStringLiteral("Enter a host and port.")}));
    EXPECT_TRUE(links.empty());

    // A link that cannot reach the device ends the wait: that command is dropped too.
    device.host = "10.0.0.5";
    session.send(bytesOf("also lost"), true, false, device);
    emit links.back()->unreachable(QStringLiteral("Connection refused"));
    EXPECT_EQ(session.state().kind, Kind::failed);

    session.send(bytesOf("sent"), true, false, device);
    FakeConsoleConnection* link = links.back();
    emit link->ready();
    ASSERT_EQ(link->written().size(), 1u);
    EXPECT_EQ(link->written()[0].bytes, "sent");
    EXPECT_EQ(logLines(session), (Lines{"info Connecting to 10.0.0.5:23 (TCP)\u2026",
                                        "error Couldn't connect: Connection refused",
                                        "info Connecting to 10.0.0.5:23 (TCP)\u2026", "info Connected.", "sent sent"}));
}

TEST_F(ConsoleSendTest, AnotherDeviceRecordRestartsTheConnection) {
    // Joining is for the same device as it stands; an edited device (another port, say) connects afresh,
    // and the command that waited for the old connection is dropped.
    ConsoleSession session;
    int cancels = 0;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(&cancels, &links));
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 23);
    session.send(bytesOf("old"), true, false, device);
    device.port = 2323;
    session.send(bytesOf("new"), true, false, device);
    EXPECT_EQ(cancels, 1);
    ASSERT_EQ(links.size(), 2u);
    emit links.back()->ready();
    ASSERT_EQ(links.back()->written().size(), 1u);
    EXPECT_EQ(links.back()->written()[0].bytes, "new");
}

TEST_F(ConsoleSendTest, ViscaSequenceCountsAndResets) {
    QUdpSocket camera;
    ASSERT_TRUE(camera.bind(QHostAddress::LocalHost, 0));
    ConsoleSession session;
    const auto device = consoleDevice(Transport::udp, "127.0.0.1", camera.localPort());
    const auto powerOn = ViscaIP::wrap(bytes({0x81, 0x01, 0x04, 0x00, 0x02, 0xFF}), 0);
    const std::vector<std::uint8_t> reset(ViscaIP::reset.begin(), ViscaIP::reset.end());

    session.send(powerOn, false, true, device);
    session.send(powerOn, false, true, device);
    session.send(reset, false, true, device);
    session.send(powerOn, false, true, device);
    session.send(bytes({0x81, 0x01, 0xFF}), false, true, device);  // too short for a header: unchanged
    session.send(powerOn, false, false, device);                     // not marked: left as it is

    std::vector<QByteArray> got;
    ASSERT_TRUE(waitFor([&] {
        while (camera.hasPendingDatagrams()) got.push_back(camera.receiveDatagram().data());
        return got.size() == 6;
    }));
    const auto hex = [](const QByteArray& b) { return ConsolePayload::hex({b.begin(), b.end()}); };
    EXPECT_EQ(hex(got[0]), "01 00 00 06 00 00 00 01 81 01 04 00 02 FF");
    EXPECT_EQ(hex(got[1]), "01 00 00 06 00 00 00 02 81 01 04 00 02 FF");
    EXPECT_EQ(hex(got[2]), "02 00 00 01 00 00 00 01 01");  // the reset itself carries 1
    EXPECT_EQ(hex(got[3]), "01 00 00 06 00 00 00 02 81 01 04 00 02 FF");
    EXPECT_EQ(hex(got[4]), "81 01 FF");
    EXPECT_EQ(hex(got[5]), "01 00 00 06 00 00 00 00 81 01 04 00 02 FF");
}

// A PJLink projector on loopback: it greets, then answers every command line with OK.
TcpPeer::Script projectorAnswers() {
    return [](TcpPeer& peer, const QByteArray&) {
        const auto lines = peer.received().count('\r');
        for (qsizetype i = peer.property("answered").toLongLong(); i < lines; ++i) peer.write("%1POWR=OK\r");
        peer.setProperty("answered", qlonglong(lines));
    };
}

TEST_F(ConsoleSendTest, PJLinkSecuredPrefixGoesOnTheFirstCommandOnly) {
    TcpPeer projector("PJLINK 1 498e4a67\r", projectorAnswers());
    ConsoleSession session;
    auto device = consoleDevice(Transport::tcp, "127.0.0.1", projector.port());
    device.auth = ConsoleDevice::Auth::pjlink;
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("JBMIAProjectorLink", device); }));

    session.send(bytesOf("%1POWR 1\r"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return projector.received().endsWith('\r'); }));
    EXPECT_EQ(projector.received(), "5d8409bc1c3fa39749434aa3a5c38682%1POWR 1\r");
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 5; }));  // the answer
    session.send(bytesOf("%1POWR ?\r"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return projector.received().count('\r') == 2; }));
    EXPECT_EQ(projector.received(), "5d8409bc1c3fa39749434aa3a5c38682%1POWR 1\r%1POWR ?\r");
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 7; }));
    EXPECT_EQ(logLines(session),
              (Lines{"info Connecting to 127.0.0.1:" + std::to_string(projector.port()) + " (TCP)\u2026",
                     "info Connected.", "received PJLINK 1 498e4a67\\r",
                     "sent 5d8409bc1c3fa39749434aa3a5c38682%1POWR 1\\r", "received %1POWR=OK\\r", "sent %1POWR ?\\r",
                     "received %1POWR=OK\\r"}));
}

TEST_F(ConsoleSendTest, PJLinkOpenSendsWithoutPrefixAfterTheWholeWait) {
    TcpPeer projector("PJLINK 0\r");
    ConsoleSession session;
    session.setTiming(quick());
    auto device = consoleDevice(Transport::tcp, "127.0.0.1", projector.port());
    device.auth = ConsoleDevice::Auth::pjlink;
    session.send(bytesOf("%1POWR ?\r"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return projector.received() == "%1POWR ?\r"; }));
    EXPECT_EQ(session.authPrefix(), std::nullopt);  // an open projector never finishes a login
    EXPECT_EQ(logLines(session).back(), "sent %1POWR ?\\r");
    EXPECT_EQ(logLines(session)[2], "received PJLINK 0\\r");
}

TEST_F(ConsoleSendTest, NTCONTROLPrefixGoesOnEveryTextCommand) {
    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    auto device = consoleDevice(Transport::tcp, "10.0.0.5", 1024);
    device.auth = ConsoleDevice::Auth::panasonic;
    device.user = "admin1";
    ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::savePassword("panasonic", device); }));
    session.connect(device);
    settleKeychain();  // the saved password, read for the connection
    FakeConsoleConnection* link = links.back();
    emit link->ready();
    session.handleBytes(bytesOf("NTCONTROL 1 1a2b3c4d\r"));
    for (const char* command : {"QPW\r", "PON\r"}) session.send(bytesOf(command), true, false, device);
    session.send(bytesOf("00"), false, false, device);  // a hex command never carries it
    ASSERT_EQ(link->written().size(), 3u);
    EXPECT_EQ(link->written()[0].bytes, "31414862293de76966f47eefb8f365f300QPW\r");
    EXPECT_EQ(link->written()[1].bytes, "31414862293de76966f47eefb8f365f300PON\r");
    EXPECT_EQ(link->written()[2].bytes, "00");

    session.connect(device);
    settleKeychain();
    emit links.back()->ready();
    session.handleBytes(bytesOf("NTCONTROL 0\r"));
    session.send(bytesOf("QPW\r"), true, false, device);
    session.send(bytesOf("QPW\r"), true, false, device);
    ASSERT_EQ(links.back()->written().size(), 2u);
    EXPECT_EQ(links.back()->written()[0].bytes, "00QPW\r");
    EXPECT_EQ(links.back()->written()[1].bytes, "00QPW\r");
}

// A session to a Telnet device with a login, on scripted links and the test's own timers, that sent `command`:
// the connection is up and its login under way, the device having shown no prompt yet.
struct TelnetLoginUnderWay {
    ConsoleSession session;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::vector<QPointer<FakeConsoleConnection>> links;
    ConsoleDevice device = consoleDevice(Transport::telnet, "10.0.0.5", 23);

    TelnetLoginUnderWay(const ConsoleSession::Timing& timing, const char* command) {
        session.setTiming(timing);
        session.setTimers(timers);
        session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
        device.auth = ConsoleDevice::Auth::telnetLogin;
        session.send(bytesOf(command), true, false, device);
        emit links.back()->ready();
    }
    // The login's waits have started: without a prompt 3.5 s from now, the device needs no login.
    bool waitingForAPrompt() {
        const auto deadline = timers->now() + std::chrono::milliseconds(3500);
        return waitFor([&] { return session.telnetLogin().nextDeadline() == deadline; });
    }
};

// A device that shows no prompt 3.5 s after the connection is up and its password in hand needs no login:
// the command waits until then, and goes.
TEST_F(ConsoleSendTest, TelnetLoginWaitGivesUpWhenNoPromptComes) {
    using std::chrono::milliseconds;
    TelnetLoginUnderWay login(quick(), "show\r\n");
    ConsoleSession& session = login.session;
    ManualTimers& timers = *login.timers;
    const auto& links = login.links;
    ASSERT_TRUE(login.waitingForAPrompt());
    timers.advance(milliseconds(3499));
    EXPECT_EQ(session.authPrefix(), std::nullopt);
    EXPECT_TRUE(links.back()->written().empty());
    timers.advance(milliseconds(1));
    EXPECT_EQ(session.authPrefix(), std::string());
    ASSERT_TRUE(waitFor([&] { return links.back()->written().size() == 1; }));
    // With the login taken as done, later text is no longer read for prompts.
    session.handleBytes(bytesOf("login: "));
    EXPECT_EQ(links.back()->written().size(), 1u);
}

// A command still waiting for the Telnet login when its connection ends goes with that connection, however it
// ended: it is not left waiting, holding back the commands after it, nor typed at the next connection once
// that one has logged in, however soon that connection comes.
TEST_F(ConsoleSendTest, ACommandWaitingForTheLoginEndsWithItsConnection) {
    const std::pair<const char*, std::function<void(ConsoleSession&, FakeConsoleConnection&)>> ends[] = {
        {"Disconnect", [](ConsoleSession& session, FakeConsoleConnection&) { session.disconnect(false); }},
        {"a failure", [](ConsoleSession&, FakeConsoleConnection& link) { emit link.failed(QStringLiteral("reset")); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        TelnetLoginUnderWay login(quick(), "reboot\r\n");
        ASSERT_TRUE(login.waitingForAPrompt());
        end(login.session, *login.links.back());
        EXPECT_FALSE(login.session.hasConnection());

        // The next command connects again at once; that connection needs no login, and only its command goes.
        login.session.send(bytesOf("status\r\n"), true, false, login.device);
        ASSERT_EQ(login.links.size(), 2u);
        FakeConsoleConnection& next = *login.links.back();
        emit next.ready();
        ASSERT_TRUE(login.waitingForAPrompt());
        login.timers->advance(std::chrono::milliseconds(3500));
        ASSERT_TRUE(waitFor([&] { return !next.written().empty(); }));
        ASSERT_EQ(next.written().size(), 1u);
        EXPECT_EQ(next.written().front().bytes, "status\r\n");
    }
}

}  // namespace
