// Console sessions on loopback peers and on scripted links: connecting, the states and log lines, the
// transports, the keep-alive and the end of a connection.
#include "Support/ConsoleTestSupport.h"

#include <QCryptographicHash>
#include <QNetworkDatagram>
#include <QSignalSpy>

#include "Console/ConsoleManager.h"
#include "Console/Telnet.h"
#include "Console/ViscaIP.h"
#include "Console/WebSocketConsoleConnection.h"
#include "Support/FakeConsoleConnection.h"
#include "Support/LoopbackPeer.h"
#include "Support/RunUntil.h"

namespace {

using Kind = ConsoleSession::State::Kind;
using Transport = ConsoleDevice::Transport;
using Lines = std::vector<std::string>;

class ConsoleSessionTest : public ConsoleTest {};

TEST_F(ConsoleSessionTest, TcpStatesAndLogLinesWithATrimmedHostLoggedAsTyped) {
    TcpPeer peer;
    ConsoleSession session;
    std::vector<Kind> states;
    QObject::connect(&session, &ConsoleSession::stateChanged, [&] { states.push_back(session.state().kind); });
    const auto device = consoleDevice(Transport::tcp, " \t127.0.0.1 ", peer.port());
    const std::string port = std::to_string(peer.port());

    session.connect(device);
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::connected; }));
    peer.write("hello\r\n");
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 3; }));
    peer.close();
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::disconnected; }));

    EXPECT_EQ(logLines(session), (Lines{"info Connecting to  \t127.0.0.1 :" + port + " (TCP)\u2026", "info Connected.",
                                        "received hello\\r\\n", "info The device closed the connection."}));
    EXPECT_EQ(states, (std::vector<Kind>{Kind::connecting, Kind::connected, Kind::disconnected}));
    EXPECT_FALSE(session.hasConnection());
}

TEST_F(ConsoleSessionTest, ARefusedConnectFailsWithTheSystemsDescription) {
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    ConsoleSession session;
    session.connect(consoleDevice(Transport::telnet, "127.0.0.1", port));
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::failed; }));
    const QString description = session.state().message;
    EXPECT_FALSE(description.isEmpty());
    ASSERT_EQ(session.log().size(), 2u);
    EXPECT_EQ(logLines(session)[0], "info Connecting to 127.0.0.1:" + std::to_string(port) + " (Telnet)\u2026");
    EXPECT_EQ(logLines(session)[1], "error Couldn't connect: " + description.toStdString());
    EXPECT_FALSE(session.hasConnection());
}

TEST_F(ConsoleSessionTest, WhatConnectMakesOfHostAndPort) {
    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    const struct {
        std::string host;
        std::int64_t port;
        quint16 connectedPort;
        std::string logged;
    } cases[] = {
        {"10.0.0.5", 70000, 65535, "info Connecting to 10.0.0.5:70000 (UDP)\u2026"},
        {"10.0.0.5", -3, 0, "info Connecting to 10.0.0.5:-3 (UDP)\u2026"},
        {" proj.local\t", 4352, 4352, "info Connecting to  proj.local\t:4352 (UDP)\u2026"},
    };
    for (const auto& c : cases) {
        session.clearLog();
        session.connect(consoleDevice(Transport::udp, c.host, c.port));
        ASSERT_TRUE(links.back());
        EXPECT_EQ(links.back()->target().port, c.connectedPort) << c.host;
        EXPECT_EQ(links.back()->target().host, QString::fromStdString(c.host).trimmed());
        EXPECT_EQ(links.back()->starts(), 1);
        EXPECT_EQ(logLines(session), Lines{c.logged});
        EXPECT_EQ(session.state().kind, Kind::connecting);
    }

    // A blank host fails at once, logging nothing; a line break is not trimmed away as a blank is.
    const auto made = links.size();
    session.clearLog();
    for (const char* host : {"", " \t "}) {
        session.connect(consoleDevice(Transport::tcp, host, 23));
        EXPECT_EQ(session.state(), (ConsoleSession::State{Kind::failed, QStringLiteral("Enter a host and port.")}));
    }
    EXPECT_EQ(links.size(), made);
    EXPECT_TRUE(session.log().empty());
}

TEST_F(ConsoleSessionTest, AnHTTPDeviceOnlyRecordsTheDevice) {
    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    session.connect(consoleDevice(Transport::tcp, "10.0.0.5", 23));
    session.connect(consoleDevice(Transport::http, "10.0.0.5", 80));
    EXPECT_EQ(session.state().kind, Kind::disconnected);
    EXPECT_FALSE(session.hasConnection());
    EXPECT_EQ(logLines(session).back(), "info HTTP device \u2014 each command is sent as its own request.");
    ASSERT_TRUE(session.device());
    EXPECT_EQ(session.device()->transport, Transport::http);
}

TEST_F(ConsoleSessionTest, StateEventsOfTheLink) {
    ConsoleSession session;
    int cancels = 0;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(&cancels, &links));
    const auto device = consoleDevice(Transport::tcp, "10.0.0.5", 23);

    const struct {
        const char* name;
        std::function<void(FakeConsoleConnection&)> event;
        ConsoleSession::State state;
        std::string line;
    } cases[] = {
        {"unreachable", [](auto& l) { emit l.unreachable(QStringLiteral("No route to host")); },
         {Kind::failed, QStringLiteral("No route to host")}, "error Couldn't connect: No route to host"},
        {"failed", [](auto& l) { emit l.failed(QStringLiteral("Connection reset by peer")); },
         {Kind::failed, QStringLiteral("Connection reset by peer")}, "error Connection failed: Connection reset by peer"},
        {"receive error", [](auto& l) { emit l.receiveError(QStringLiteral("Bad message")); }, {Kind::disconnected, {}},
         "error Receive error: Bad message"},
        {"closed by peer", [](auto& l) { emit l.closedByPeer(); }, {Kind::disconnected, {}},
         "info The device closed the connection."},
    };
    for (const auto& c : cases) {
        session.connect(device);
        FakeConsoleConnection* link = links.back();
        emit link->ready();
        session.clearLog();
        const int before = cancels;
        c.event(*link);
        EXPECT_EQ(session.state(), c.state) << c.name;
        EXPECT_EQ(logLines(session), Lines{c.line}) << c.name;
        EXPECT_FALSE(session.hasConnection()) << c.name;
        EXPECT_EQ(cancels, before + 1) << c.name;
        // Events of a link that is no longer the current one change nothing.
        emit link->ready();
        emit link->received("late");
        EXPECT_EQ(session.state(), c.state) << c.name;
        EXPECT_EQ(session.log().size(), 1u) << c.name;
    }

    // A datagram link never ends because the peer finished sending.
    session.connect(consoleDevice(Transport::udp, "10.0.0.5", 52381));
    emit links.back()->ready();
    session.clearLog();
    emit links.back()->closedByPeer();
    EXPECT_EQ(session.state().kind, Kind::connected);
    EXPECT_TRUE(session.log().empty());

    // Connecting again replaces the link without a word: the old one is cancelled, the state passes through
    // disconnected.
    std::vector<Kind> states;
    QObject::connect(&session, &ConsoleSession::stateChanged, [&] { states.push_back(session.state().kind); });
    const int before = cancels;
    session.connect(device);
    EXPECT_EQ(cancels, before + 1);
    EXPECT_EQ(states, (std::vector<Kind>{Kind::disconnected, Kind::connecting}));
    EXPECT_EQ(logLines(session), Lines{"info Connecting to 10.0.0.5:23 (TCP)\u2026"});
}

TEST_F(ConsoleSessionTest, HandshakeIsLoggedAndTheKeepaliveIsNot) {
    TcpPeer peer;
    ConsoleSession session;
    ConsoleSession::Timing timing;
    timing.keepaliveUnit = std::chrono::milliseconds(20);  // a "second" of the period, kept short here
    session.setTiming(timing);
    auto device = consoleDevice(Transport::tcp, "127.0.0.1", peer.port());
    device.onConnectHex = "0xAA,0xBB";
    device.keepalive = ConsoleCommand{};
    device.keepalive->payload = "PING";
    device.keepalive->ending = ConsolePayload::LineEnding::cr;
    device.keepaliveSeconds = 2;
    session.connect(device);
    // The handshake goes first, then the keep-alive again and again, never in the log.
    ASSERT_TRUE(waitFor([&] { return peer.received().count("PING\r") >= 2; }));
    EXPECT_TRUE(session.keepaliveRunning());
    const QByteArray got = peer.received();
    EXPECT_EQ(got, "\xAA\xBB" + QByteArray("PING\r").repeated(got.count("PING\r")));
    EXPECT_EQ(logLines(session).back(), "sent \\xAA\\xBB [handshake]");
    EXPECT_EQ(session.log().size(), 3u);

    // No keep-alive without a period above zero, or with a command that does not encode.
    const struct {
        std::int64_t seconds;
        const char* payload;
        ConsolePayload::Format format;
    } without[] = {{0, "PING", ConsolePayload::Format::text},
                   {-1, "PING", ConsolePayload::Format::text},
                   {5, "0G", ConsolePayload::Format::hex}};
    for (const auto& c : without) {
        device.keepaliveSeconds = c.seconds;
        device.keepalive->payload = c.payload;
        device.keepalive->format = c.format;
        device.onConnectHex = "zz";  // does not parse: nothing is sent on connecting
        session.connect(device);
        ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::connected; }));
        EXPECT_FALSE(session.keepaliveRunning()) << c.seconds << c.payload;
        EXPECT_EQ(logLines(session).back(), "info Connected.");
    }
}

TEST_F(ConsoleSessionTest, UdpDatagramsBothWays) {
    QUdpSocket device;
    ASSERT_TRUE(device.bind(QHostAddress::LocalHost, 0));
    ConsoleSession session;
    session.connect(consoleDevice(Transport::udp, "127.0.0.1", device.localPort()));
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::connected; }));
    session.send(bytesOf("one"), true, false, *session.device());
    session.send(bytesOf("two"), true, false, *session.device());
    std::vector<QNetworkDatagram> got;
    ASSERT_TRUE(waitFor([&] {
        while (device.hasPendingDatagrams()) got.push_back(device.receiveDatagram());
        return got.size() == 2;
    }));
    EXPECT_EQ(got[0].data(), "one");
    EXPECT_EQ(got[1].data(), "two");
    device.writeDatagram("ack", got[0].senderAddress(), got[0].senderPort());
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 5; }));
    EXPECT_EQ(logLines(session), (Lines{"info Connecting to 127.0.0.1:" + std::to_string(device.localPort()) +
                                            " (UDP)\u2026",
                                        "info Connected.", "sent one", "sent two", "received ack"}));
}

// A WebSocket device on loopback that keeps what it was sent.
struct WebSocketPeer {
    WebSocketPeer() : server(QStringLiteral("device"), QWebSocketServer::NonSecureMode) {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
            QWebSocket* socket = server.nextPendingConnection();
            socket->setParent(&server);  // the server does not own what it hands over
            client = socket;
            path = socket->requestUrl().path();
            QObject::connect(socket, &QWebSocket::textMessageReceived, [this](const QString& text) { texts << text; });
            QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                             [this](const QByteArray& bytes) { binaries << bytes; });
            if (onConnect) onConnect(*socket);
        });
    }
    QWebSocketServer server;
    QPointer<QWebSocket> client;
    QString path;
    QStringList texts;
    QList<QByteArray> binaries;
    std::function<void(QWebSocket&)> onConnect;
};

TEST_F(ConsoleSessionTest, WebSocketPathMessagesAndBytesThatAreNotText) {
    WebSocketPeer peer;
    ConsoleSession session;
    auto device = consoleDevice(Transport::websocket, "127.0.0.1", peer.server.serverPort());
    ConsoleCommand first;
    first.path = "api/status";
    device.commands = {first, ConsoleCommand{}};
    device.commands[1].path = "/ignored";

    session.send(bytesOf("{\"get\":1}"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return peer.texts.size() == 1; }));
    EXPECT_EQ(peer.path, "/api/status");
    EXPECT_EQ(peer.texts.front(), "{\"get\":1}");

    // Bytes that are not UTF-8 go whole as a binary message, and the log says so.
    session.send({0xFF, 0x00, 0xC3}, false, false, device);
    session.send(bytesOf("gr\xC3\xBC\xC3\x9F"), true, false, device);
    ASSERT_TRUE(waitFor([&] { return peer.binaries.size() == 1 && peer.texts.size() == 2; }));
    EXPECT_EQ(peer.binaries.front(), QByteArray("\xFF\x00\xC3", 3));
    EXPECT_EQ(peer.texts.back(), QString::fromUtf8("gr\xC3\xBC\xC3\x9F"));

    peer.client->sendTextMessage(QStringLiteral("{\"ok\":true}"));
    peer.client->sendBinaryMessage(QByteArray("\x01\x02", 2));
    ASSERT_TRUE(waitFor([&] { return session.log().size() == 7; }));
    const std::string port = std::to_string(peer.server.serverPort());
    EXPECT_EQ(logLines(session),
              (Lines{"info Connecting to 127.0.0.1:" + port + " (WebSocket)\u2026", "info Connected.",
                     "sent {\"get\":1}", "sent \\xFF\\x00\\xC3 [binary]", "sent gr\\xC3\\xBC\\xC3\\x9F",
                     "received {\"ok\":true}", "received \\x01\\x02"}));

    // Without commands, or with an empty path, the path is "/".
    for (const auto& path : {std::optional<std::string>(), std::optional<std::string>("")}) {
        device.commands.clear();
        if (path) {
            device.commands.push_back(ConsoleCommand{});
            device.commands.back().path = path;
        }
        session.connect(device);
        ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::connected; }));
        EXPECT_EQ(peer.path, "/");
    }

    // A host that makes no URL is refused before anything starts.
    session.connect(consoleDevice(Transport::websocket, "bad host", 80));
    EXPECT_EQ(session.state(), (ConsoleSession::State{Kind::failed, QStringLiteral("Invalid WebSocket address.")}));
    EXPECT_FALSE(session.hasConnection());
}

// Answers the WebSocket handshake, then sends pings for ever and reads nothing more.
void pingWithoutReading(LoopbackPeer& peer, int fd) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd poller{fd, POLLIN, 0};
        if (peer.stopping()) return;
        if (::poll(&poller, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, std::size_t(n));
    }
    const std::string field = "Sec-WebSocket-Key: ";
    const auto at = request.find(field);
    if (at == std::string::npos) return;
    const std::string key = request.substr(at + field.size(), request.find("\r\n", at) - at - field.size());
    const QByteArray accept =
        QCryptographicHash::hash(QByteArray::fromStdString(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"),
                                 QCryptographicHash::Sha1)
            .toBase64();
    LoopbackPeer::send(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Accept: " + accept.toStdString() + "\r\n\r\n");
    std::string pings;
    for (int i = 0; i < 16384; ++i) pings += std::string("\x89\x00", 2);  // empty pings, each answered by a pong
    for (std::size_t done = 0; !peer.stopping();) {
        pollfd poller{fd, POLLOUT, 0};
        if (::poll(&poller, 1, 20) <= 0) continue;
        const ssize_t n = ::send(fd, pings.data() + done, pings.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;  // the client has gone
        if (n > 0) done = (done + std::size_t(n)) % pings.size();
    }
}

TEST_F(ConsoleSessionTest, AWebSocketDeviceThatPingsWithoutReadingIsClosedBeforeThePongsPileUp) {
    LoopbackPeer peer("127.0.0.1", pingWithoutReading);
    ConsoleSession session;
    qint64 waitingAtTheEnd = -1;
    session.setConnectionFactory([&](const ConsoleConnection::Target& target) {
        auto link = ConsoleConnection::open(target);
        if (auto* webSocket = qobject_cast<WebSocketConsoleConnection*>(link.get()))
            QObject::connect(webSocket, &ConsoleConnection::failed,
                             [&, webSocket] { waitingAtTheEnd = webSocket->bytesToWrite(); });
        return link;
    });
    session.connect(consoleDevice(Transport::websocket, "127.0.0.1", peer.port()));
    ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::failed; }));
    const QString said = WebSocketConsoleConnection::stoppedReadingText;
    EXPECT_EQ(session.state().message, said);
    EXPECT_EQ(logLines(session).back(), "error Connection failed: " + said.toStdString());
    EXPECT_FALSE(session.hasConnection());
    // Past the limit by no more than the pongs to a read or two of pings (the system doubles a receive
    // buffer's size; a 2-byte ping gets a 6-byte pong).
    EXPECT_GT(waitingAtTheEnd, WebSocketConsoleConnection::unsentLimit);
    EXPECT_LT(waitingAtTheEnd,
              WebSocketConsoleConnection::unsentLimit + 2 * (2 * WebSocketConsoleConnection::receiveBufferSize) * 3);
}

// A device that floods small messages all at once. The link hands them on a turn's worth at a time and, while
// many wait, stops reading: the device then gets no further ahead of what was handed on than the buffers of
// loopback hold, however much it has to send. Every message still comes, in order.
TEST_F(ConsoleSessionTest, AWebSocketLinkReadsAFloodNoFasterThanItHandsItOn) {
    const int messages = 600'000;  // 42 bytes each on the wire: 24 MB
    const auto message = [](int i) { return QByteArray::number(i).rightJustified(40, '0'); };
    WebSocketPeer peer;
    qint64 sent = 0;
    int queued = 0;
    // The device always has more ready than the system will take: it tops its queue up to a megabyte each
    // time some of it went out (queuing all 24 MB in one go would hold the event loop for minutes in a
    // build with the sanitizers).
    peer.onConnect = [&](QWebSocket& socket) {
        const auto topUp = [&] {
            while (queued < messages && socket.bytesToWrite() < 1024 * 1024)
                socket.sendTextMessage(QString::fromLatin1(message(queued++)));
        };
        QObject::connect(&socket, &QWebSocket::bytesWritten, [&, topUp](qint64 bytes) {
            sent += bytes;
            topUp();
        });
        topUp();
    };
    ConsoleConnection::Target target;
    target.transport = Transport::websocket;
    target.url = QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(peer.server.serverPort()));
    WebSocketConsoleConnection link(target);
    int handedOn = 0;
    int outOfOrder = 0;
    qint64 mostAhead = 0;
    QObject::connect(&link, &ConsoleConnection::received, [&](const QByteArray& bytes) {
        if (bytes != message(handedOn)) ++outOfOrder;
        ++handedOn;
        mostAhead = std::max(mostAhead, sent - qint64(handedOn) * 42);
    });
    link.start();
    // A guard against a hang, not a measure: it ends the wait only when nothing is handed on for a minute.
    int seen = 0;
    auto lastMoved = std::chrono::steady_clock::now();
    const auto endedOrStuck = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (handedOn != seen) {
            seen = handedOn;
            lastMoved = now;
        }
        return handedOn == messages || now - lastMoved > std::chrono::minutes(1);
    };
    runUntil(endedOrStuck, std::chrono::hours(1));
    ASSERT_EQ(handedOn, messages) << "nothing was handed on for a minute";
    EXPECT_EQ(outOfOrder, 0);
    // Loopback's buffers hold a few megabytes, and what waits in the link less than one; a link that read on
    // would be most of the flood ahead.
    EXPECT_LT(mostAhead, 8 * 1024 * 1024);
}

TEST_F(ConsoleSessionTest, AWebSocketMessageOverTheLimitIsRefusedNotDelivered) {
    const qsizetype limit = qsizetype(WebSocketConsoleConnection::messageLimit);
    const struct {
        const char* how;
        qsizetype size;
        quint64 frameSize;  // how the device cuts it
        std::optional<std::string> error;
    } cases[] = {
        {"at the limit, in frames", limit, 512 * 1024, std::nullopt},
        {"one byte more, in frames", limit + 1, 512 * 1024, "Received message is too big."},
        {"one byte more, in one frame", limit + 1, quint64(limit) + 1, "Maximum framesize exceeded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WebSocketPeer peer;
        peer.onConnect = [&](QWebSocket& socket) {
            socket.setOutgoingFrameSize(c.frameSize);
            socket.sendBinaryMessage(QByteArray(c.size, 'x'));
            socket.sendTextMessage(QStringLiteral("after"));
        };
        ConsoleSession session;
        session.connect(consoleDevice(Transport::websocket, "127.0.0.1", peer.server.serverPort()));
        if (!c.error) {
            ASSERT_TRUE(waitFor([&] { return session.log().size() == 4; }));
            // Delivered whole; the log keeps its first part and counts the rest.
            EXPECT_EQ(session.log()[2].bytes.size(), ConsoleSession::entryByteLimit);
            EXPECT_EQ(session.log()[2].bytes.size() + session.log()[2].omitted, std::size_t(c.size));
            EXPECT_EQ(session.state().kind, Kind::connected);
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return session.state().kind == Kind::disconnected; }));
        const Lines lines = logLines(session);
        EXPECT_EQ(lines.back(), "error Receive error: " + *c.error);
        for (const auto& line : lines) EXPECT_FALSE(line.starts_with("received"));
    }
}

TEST_F(ConsoleSessionTest, LogKeepsTheNewestEntriesAndTellsListViewsWhatChanged) {
    ConsoleSession session;
    QSignalSpy appended(&session, &ConsoleSession::logAppended);
    for (int i = 0; i < 2005; ++i) session.append(ConsoleSession::LogEntry::Kind::info, {}, QString::number(i));
    ASSERT_EQ(session.log().size(), ConsoleSession::logLimit);
    EXPECT_EQ(session.log().front().note, QStringLiteral("5"));
    EXPECT_EQ(session.log().back().note, QStringLiteral("2004"));
    ASSERT_EQ(appended.count(), 2005);
    EXPECT_EQ(appended.at(1999).at(0).toInt(), 0);
    EXPECT_EQ(appended.at(2000).at(0).toInt(), 1);
    QSignalSpy cleared(&session, &ConsoleSession::logCleared);
    session.clearLog();
    EXPECT_TRUE(session.log().empty());
    EXPECT_EQ(cleared.count(), 1);
}

// Large entries: the log keeps no more than its bytes, dropping the oldest as it does past its entries (a
// list view told of each); an entry longer than its bound keeps the first part and counts what it left out.
TEST_F(ConsoleSessionTest, LogKeepsItsBytesAndTheFirstPartOfALongEntry) {
    ConsoleSession session;
    QSignalSpy appended(&session, &ConsoleSession::logAppended);
    const std::size_t perEntry = ConsoleSession::logByteLimit / 256;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bytes(perEntry, std::uint8_t('a' + i % 26));
        session.append(ConsoleSession::LogEntry::Kind::received, std::move(bytes));
    }
    EXPECT_EQ(session.log().size(), 256u);
    EXPECT_EQ(session.logBytes(), ConsoleSession::logByteLimit);
    EXPECT_EQ(session.log().back().bytes.front(), std::uint8_t('a' + 299 % 26));
    EXPECT_EQ(appended.at(255).at(0).toInt(), 0);
    EXPECT_EQ(appended.at(256).at(0).toInt(), 1);

    // One long entry makes room for itself, however many of the oldest that takes.
    std::vector<std::uint8_t> message(ConsoleSession::entryByteLimit + 12'345, 'x');
    message[0] = '{';
    session.append(ConsoleSession::LogEntry::Kind::received, std::move(message), QStringLiteral("HTTP 200"));
    const auto& last = session.log().back();
    EXPECT_EQ(last.bytes.size(), ConsoleSession::entryByteLimit);
    EXPECT_EQ(last.bytes.front(), '{');
    EXPECT_EQ(last.omitted, 12'345u);
    EXPECT_LE(session.logBytes(), ConsoleSession::logByteLimit);
    EXPECT_EQ(appended.last().at(0).toInt(), 2);
    session.clearLog();
    EXPECT_EQ(session.logBytes(), 0u);
}

// A device that asks for an option again after every refusal: the session refuses it a few times on one
// connection, then leaves the requests unanswered; the next connection refuses it afresh.
TEST_F(ConsoleSessionTest, AnOptionAskedForAgainAfterEveryRefusalIsRefusedAFewTimesAConnection) {
    ConsoleSession session;
    std::vector<QPointer<FakeConsoleConnection>> links;
    session.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    const QByteArray doEcho("\xFF\xFD\x01", 3);
    for (int connection = 0; connection < 2; ++connection) {
        session.connect(consoleDevice(Transport::telnet, "10.0.0.5", 23));
        settleKeychain();
        FakeConsoleConnection& link = *links.back();
        emit link.ready();
        emit link.received(doEcho);
        std::size_t refusals = 0;
        while (link.written().size() > refusals && refusals < 1000) {
            EXPECT_EQ(link.written().back().bytes, QByteArray("\xFF\xFC\x01", 3));
            ++refusals;
            emit link.received(doEcho + "ok");  // asked again
        }
        EXPECT_EQ(refusals, std::size_t(Telnet::Refusals::limit)) << connection;
        EXPECT_EQ(session.state().kind, Kind::connected);
        EXPECT_EQ(logLines(session).back(), "received ok");
    }
}

TEST_F(ConsoleSessionTest, ManagerKeepsOneSessionPerDeviceAndHandsItTheLinks) {
    ConsoleManager manager;
    std::vector<QPointer<FakeConsoleConnection>> links;
    const auto a = consoleDevice(Transport::tcp, "10.0.0.1", 23);
    ConsoleSession* first = manager.session(a.id);
    manager.setConnectionFactory(FakeConsoleConnection::factory(nullptr, &links));
    ConsoleSession* second = manager.session(Uuid::random());
    EXPECT_EQ(manager.session(a.id), first);
    EXPECT_NE(second, first);
    first->connect(a);
    second->connect(a);
    EXPECT_EQ(links.size(), 2u);  // both sessions, the one made before the factory too
}

}  // namespace
